/*
 * Reads and writes the text access flag as an integer under the conversion settings' RegistryKey
 * group, in the store that settings.location() opens. With an empty RegistryKey both functions do
 * nothing: loading gives false and saving reports success.
 */
#include "app/settings_dialog/text_access_setting.h"

#include <QSettings>

#include <memory>

#include "settings/imageto_pdf_settings.h"

namespace picadex {

namespace {

QString Key(const TImagetoPdfSettings& settings) {
    // Example: the key group "A" gives "A/scaccessible".
    return settings.RegistryKey + QLatin1Char('/') + QString::fromLatin1(kTextAccessValueName);
}

}  // namespace

bool LoadTextAccess(const TImagetoPdfSettings& settings) {
    if (settings.RegistryKey.isEmpty()) return false;
    const std::unique_ptr<QSettings> store = settings.location().open();
    const QVariant value = store->value(Key(settings));
    bool ok = false;
    // A missing value or one that is not a number fails toInt and gives false; any non-zero number
    // counts as true.
    const int number = value.toInt(&ok);
    return ok && number != 0;
}

TStorageResult SaveTextAccess(const TImagetoPdfSettings& settings, bool allowed) {
    TStorageResult result;
    if (settings.RegistryKey.isEmpty()) return result;
    const std::unique_ptr<QSettings> store = settings.location().open();
    store->setValue(Key(settings), allowed ? 1 : 0);
    // sync writes at once, so status() reports the result of this write.
    store->sync();
    if (store->status() != QSettings::NoError) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write the settings to \"%1\"").arg(store->fileName());
    }
    return result;
}

}  // namespace picadex
