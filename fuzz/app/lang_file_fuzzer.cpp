// Reads an arbitrary language file the way the program does at start. Contract: no crash, time
// linear in the file (the runner's timeout catches the rest), every section is found again by
// its own name, and no message grows beyond the cap when its placeholders are filled.
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

#include "app/lang/escaped_split.h"
#include "app/lang/ini_file.h"
#include "app/lang/message_format.h"
#include "app/lang/message_table.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const picadex::IniFile file = picadex::IniFile::fromBytes(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const picadex::IniSection& section : file.sections()) {
        const picadex::IniSection* found = file.section(section.name);
        check(found == &section);
        for (const picadex::IniEntry& entry : section.entries) {
            check(!picadex::SplitEscaped(entry.key, u".").isEmpty());
            check(!picadex::SplitEscaped(entry.value, u"||").isEmpty());
        }
    }
    picadex::MessageTable table;
    QStringList warnings;
    table.overrideFrom(file, &warnings);
    for (int n = 0; n < picadex::kMessageCount; ++n) {
        const QString text = picadex::FormatMessage(table.text(n), {"name.jpg", 42, "x"});
        check(text.size() <= picadex::kMaxMessageLength);
    }
    return 0;
}
