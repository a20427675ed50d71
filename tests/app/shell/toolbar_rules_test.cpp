// The rules behind the tool bar and the command states.
#include "app/shell/command_state.h"
#include "app/shell/toolbar_texts.h"

#include <gtest/gtest.h>

namespace picadex {
namespace {

// One row of the layout picture table: the three inputs to LayoutPictureIndex and the index it
// must return.
struct LayoutCase {
    bool imageSize;
    int perPage;
    int ordering;
    int picture;
};

class LayoutPictureTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutPictureTable, PicksThePicture) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(LayoutPictureIndex(c.imageSize, c.perPage, c.ordering), c.picture);
}

// Image size mode always gives 0, and one a page gives 14 in either ordering. For 2, 3, 4, 6, 9
// and 16 a page, ordering 1 gives 1, 3, 5, 7, 9 and 11, and ordering 0 the next number up. Any
// other count, such as 99, gives 13. For example, (false, 4, 1) gives 5.
INSTANTIATE_TEST_SUITE_P(Table, LayoutPictureTable,
                         testing::Values(LayoutCase{true, 4, 1, 0}, LayoutCase{true, 1, 0, 0},
                                         LayoutCase{false, 1, 1, 14}, LayoutCase{false, 1, 0, 14},
                                         LayoutCase{false, 2, 1, 1}, LayoutCase{false, 2, 0, 2},
                                         LayoutCase{false, 3, 1, 3}, LayoutCase{false, 3, 0, 4},
                                         LayoutCase{false, 4, 1, 5}, LayoutCase{false, 4, 0, 6},
                                         LayoutCase{false, 6, 1, 7}, LayoutCase{false, 6, 0, 8},
                                         LayoutCase{false, 9, 1, 9}, LayoutCase{false, 9, 0, 10},
                                         LayoutCase{false, 16, 1, 11}, LayoutCase{false, 16, 0, 12},
                                         LayoutCase{false, 99, 1, 13},
                                         LayoutCase{false, 99, 0, 13}));

// Profiles 0 to 3 each have a text, and 7 falls back to profile 0's text. Profile 1's text ends in
// a space, and the comparison keeps it.
TEST(OutputProfile, TextsByNumber) {
    EXPECT_EQ(OutputProfileText(0), QStringLiteral("High Quality Output"));
    EXPECT_EQ(OutputProfileText(1), QStringLiteral("Small File Size (Color) "));
    EXPECT_EQ(OutputProfileText(2), QStringLiteral("Small File Size (Monochrome)"));
    EXPECT_EQ(OutputProfileText(3), QStringLiteral("Small File Size (Grayscale)"));
    EXPECT_EQ(OutputProfileText(7), QStringLiteral("High Quality Output"));
}

TEST(BuildCommands, StoredNumbersOutsideTheRangeCountAsTheFirst) {
    // Out-of-range stored numbers, here 9 and -1, take command 0's caption. 7 is still in range
    // and names the upload.
    EXPECT_EQ(BuildCommandCaption(9), QStringLiteral("Build to One PDF"));
    EXPECT_EQ(BuildCommandCaption(-1), QStringLiteral("Build to One PDF"));
    EXPECT_EQ(BuildCommandCaption(7), QStringLiteral("Build to One PDF and Upload to FTP"));
    EXPECT_EQ(BuildCommandCaption(2), QStringLiteral("Build to Multiple PDFs"));
    // 8 lies past the last command and normalises to 0; 6 is kept.
    EXPECT_EQ(NormalisedBuildCommand(8), 0);
    EXPECT_EQ(NormalisedBuildCommand(6), 6);
}

// Every command can be the main build button's, the upload too; unknown numbers give 0.
TEST(BuildCommands, TheButtonCarriesOnlyCommandsThatCanRun) {
    // Each pair is a stored number and the command that the button then shows.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {6, 6}, {7, 7}, {9, 0}, {-1, 0}};
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(ButtonBuildCommand(stored), shown) << stored;
    }
    EXPECT_TRUE(IsBuildCommandAvailable(kFtpBuildCommand));
    EXPECT_TRUE(IsBuildCommandAvailable(5));
    // 8 is past the last command, so it isn't available.
    EXPECT_FALSE(IsBuildCommandAvailable(8));
}

TEST(BuildCommands, ObjectNamesKeepTheirStoredSpelling) {
    // The names are in command order 0 to 7 and are compared exactly, misspellings included.
    const char* names[] = {"actBuildPdf",       "actBuildPdfEmail",    "actBuildMutiPdf",
                           "actBuildInsertPdf", "actBuildSelectedPdf", "actExportImage",
                           "actBuildMutiTiff",  "actBuildPdfFtp"};
    for (int command = 0; command < kBuildCommandCount; ++command) {
        EXPECT_STREQ(BuildCommandObjectName(command), names[command]);
    }
    // A number past the range takes command 0's name.
    EXPECT_STREQ(BuildCommandObjectName(12), "actBuildPdf");
}

// The build captions read as English; the misspelt originals stay only in stored names.
TEST(BuildCommands, CaptionsAreSpeltCorrectly) {
    for (int command = 0; command < kBuildCommandCount; ++command) {
        const QString caption = BuildCommandCaption(command);
        // "Pdf" catches a wrong case, since the captions spell it "PDF".
        for (const char* wrong : {"Bulid", "Muti", "Mutiple", "Pdf"}) {
            EXPECT_FALSE(caption.contains(QLatin1String(wrong))) << caption.toStdString();
        }
    }
}

// One row a situation; the expected states of every command in TCommand order.
struct StateCase {
    const char* name;
    // Rows fill the context's fields in their declared order.
    TCommandContext context;
    // Build Rearrange Zoom Prior Next ImageEdit ExportList MoveUp MoveDown Remove Clear Sort
    // InverseSelect Rename BuildSelected OpenFile SelectAll RearrangeUndo Reload Add
    const char* expected;
};

// The order here must match the columns of every expected string: 20 commands, index i for
// character i.
constexpr TCommand kAllCommands[] = {
    TCommand::Build,         TCommand::Rearrange,     TCommand::Zoom,          TCommand::Prior,
    TCommand::Next,          TCommand::ImageEdit,     TCommand::ExportList,    TCommand::MoveUp,
    TCommand::MoveDown,      TCommand::Remove,        TCommand::Clear,         TCommand::Sort,
    TCommand::InverseSelect, TCommand::Rename,        TCommand::BuildSelected, TCommand::OpenFile,
    TCommand::SelectAll,     TCommand::RearrangeUndo, TCommand::Reload,        TCommand::Add};

class CommandStateTable : public testing::TestWithParam<StateCase> {};

TEST_P(CommandStateTable, EnablesExactlyTheExpectedCommands) {
    const StateCase& c = GetParam();
    const std::string expected = c.expected;
    // A row of the wrong length fails here instead of being read past its end.
    ASSERT_EQ(expected.size(), std::size(kAllCommands));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(IsCommandEnabled(kAllCommands[i], c.context), expected[i] == '1')
            << c.name << ", command " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandStateTable,
    testing::Values(
        //                                                           BRZPNIEUDRCSIRBOSURA
        StateCase{"empty", {0, -1, 0, false, false, false, false}, "00000000000000000001"},
        StateCase{
            "items, no current", {3, -1, 0, false, false, false, false}, "11111110000000001001"},
        StateCase{
            "first of three current", {3, 0, 1, true, false, false, false}, "11101110111111111001"},
        StateCase{
            "last of three current", {3, 2, 1, false, true, false, false}, "11110111011111111001"},
        StateCase{
            "middle, all selected", {3, 1, 3, true, true, false, false}, "11100110011111110001"},
        StateCase{"single item", {1, 0, 1, true, true, false, false}, "11100110011111110001"},
        StateCase{"edited current, undo kept",
                  {2, 1, 1, false, true, true, true},
                  "11110111011111111111"}),
    [](const testing::TestParamInfo<StateCase>& tested) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'. For example, "items, no current" becomes "items__no_current".
        std::string name = tested.param.name;
        for (char& ch : name) {
            // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

}  // namespace
}  // namespace picadex
