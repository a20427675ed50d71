// --list-settings: every setting --set takes, with its type, range and value; never a password.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "cli/cli_settings_list.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex::cli {
namespace {

// Sets one number and one password before listing, so the value column can be checked and the
// password shown not to leak.
TEST(CliSettingsList, OneLineASettingWithTypeRangeAndValue) {
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    conversion.ConvertBWValue = 150;
    conversion.scopenpwd = QStringLiteral("hunter2");
    const QString listing = SettingsListing(conversion, application);

    struct Case {
        const char* line;  // a pattern of one whole line
    };
    for (const Case& c : {Case{R"(ConvertBWValue +integer +0\.\.255 +150)"},
                          Case{R"(Grayscale +boolean +true\|false +false)"},
                          Case{R"(LayoutPageNum +integer +1\|2\|3\|4\|6\|9\|16\|99 +1)"},
                          Case{R"(scopenpwd +text +- +\(from a password file\))"}}) {
        // Wrapped in ^ and $ with MultilineOption, so each pattern must match one whole line of
        // the listing; the " +" between columns allows any run of spaces.
        const QRegularExpression line(QStringLiteral("^%1$").arg(QLatin1String(c.line)),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(listing).hasMatch()) << c.line;
    }
    // The open password set above must not appear anywhere; only the placeholder text stands in
    // its place.
    EXPECT_FALSE(listing.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(listing.contains(QStringLiteral("RegistryKey")));
}

}  // namespace
}  // namespace picadex::cli
