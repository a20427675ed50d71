// The text of --list-settings: every setting --set takes, with its type, range and value.
#pragma once

#include <QString>

namespace picadex {
class TBaseSettings;
}

namespace picadex::cli {

// One line a setting of each object: name, type, allowed values or range, current value.
// Passwords show no value: they come from the password-file options only.
QString SettingsListing(const TBaseSettings& conversion, const TBaseSettings& application);

}  // namespace picadex::cli
