// Loads both settings objects from an arbitrary settings file. Contract: loading never
// crashes, and afterwards every value is usable: limits hold, enumerations name a value,
// doubles are finite.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads each stored property through its meta property and aborts when a double is not finite or
// an enumeration value is not a member. It also aborts when the property's value rule would change
// the value, so loading must already have brought it into range.
void checkUsable(const picadex::TBaseSettings& s) {
    for (const picadex::TPublishedProperty& p : s.storedProperties()) {
        const QVariant v = p.meta.read(&s);
        if (p.kind == picadex::TPropertyKind::Double) check(std::isfinite(v.toDouble()));
        if (p.kind == picadex::TPropertyKind::Enumeration) check(p.isEnumValue(v.toInt()));
        if (const picadex::TValueRule* rule = picadex::findValueRule(s.valueRules(), p.name())) {
            check(picadex::applyValueRule(*rule, v.toDouble()) == v.toDouble());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 64 KiB are skipped.
    if (size > 65536) return 0;
    // Static, so one temporary folder serves every run and each run overwrites the same fuzz.ini.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        // Inside its own scope so the file is closed, and its bytes written out, before the
        // settings read it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    picadex::TImagetoPdfSettings conversion;
    picadex::TSecuritySet application;
    for (picadex::TBaseSettings* s : {static_cast<picadex::TBaseSettings*>(&conversion),
                                      static_cast<picadex::TBaseSettings*>(&application)}) {
        // Both settings objects read the same section of the same file.
        s->RegistryKey = QStringLiteral("Setting");
        s->setLocation(picadex::TSettingsLocation::iniFile(path));
        s->LoadFromRegistry();
        checkUsable(*s);
    }
    return 0;
}
