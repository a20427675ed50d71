// The finishing helpers: page lists, document properties and the viewer layout.
#include <gtest/gtest.h>

#include <limits>

#include "convert/vx_common.h"
#include "convert/vx_finishing.h"
#include "convert/vx_macro.h"
#include "convert/vx_security.h"
#include "pdf/vellix.h"

namespace picadex {
namespace {

// Each case gives the text, the page count, whether to invert, and the pages expected. Traced from
// the cases: with 6 pages, "1,3-5,9" drops 9, and inverting it leaves {2, 6}. "-3" starts at page
// 1, and "all" ignores case and spaces. "1,1" keeps the duplicate, and "5-2" keeps only 5. A huge
// range end is cut to the page count, and letters are skipped. An empty inverted list means every
// page, and pages 0 or 4 of 3 give nothing.
TEST(PageLists, Table) {
    struct Case {
        const char* text;
        std::int64_t count;
        bool invert;
        TPageList pages;
    };
    for (const Case& c : {Case{"1,3-5,9", 6, false, {1, 3, 4, 5}}, Case{"1,3-5,9", 6, true, {2, 6}},
                          Case{"-3", 10, false, {1, 2, 3}}, Case{"all", 4, false, {1, 2, 3, 4}},
                          Case{" ALL ", 2, false, {1, 2}}, Case{"1,1", 3, false, {1, 1}},
                          Case{"5-2", 9, false, {5}}, Case{"2-99999999999", 4, false, {2, 3, 4}},
                          Case{"x1y,z2", 5, false, {1, 2}}, Case{"", 3, true, {1, 2, 3}},
                          Case{"0,4", 3, false, {}}}) {
        EXPECT_EQ(TVXCommon::ParsePageList(c.text, c.count, c.invert), c.pages) << c.text;
    }
}

// With about two billion pages, "all" and an inverted list stop at kMaxListedPages entries instead
// of listing every page. A single listed page comes back as it is.
TEST(PageLists, HugePageCountsStayBounded) {
    const std::int64_t huge = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(TVXCommon::ParsePageList("all", huge, false).size(),
              static_cast<std::size_t>(TVXCommon::kMaxListedPages));
    EXPECT_EQ(TVXCommon::ParsePageList("1-3", huge, true).size(),
              static_cast<std::size_t>(TVXCommon::kMaxListedPages));
    EXPECT_EQ(TVXCommon::ParsePageList("7", huge, false), TPageList{7});
}

// Apply expands the macro in the title before writing and returns 1. Reading the document back
// shows the expansion, a non-ASCII author that survives the round trip, and an unset field that
// comes back empty.
TEST(Finishing, PropertiesAreWrittenAndReadBack) {
    pdf::TVellix engine;
    TVXProperties properties;
    properties.Title = "Report {#}";
    properties.Author = "Zoë";
    properties.Producer = "Picadex";
    TVXMacro macro;
    macro.Add("{#}", "7");
    EXPECT_EQ(properties.Apply(engine, &macro), 1);
    TVXProperties read;
    read.LoadFromDocument(engine);
    EXPECT_EQ(read.Title, "Report 7");
    EXPECT_EQ(read.Author, "Zoë");
    EXPECT_EQ(read.Subject, "");
}

// The saved bytes are searched for exact strings, so a change in object numbering, spacing or key
// order breaks these cases even when the file is still valid. pageMode 1 yields UseOutlines, and
// with full screen on, that mode moves to NonFullScreenPageMode.
TEST(Finishing, LayoutSetsTheOpenActionAndViewerPreferences) {
    struct Case {
        int openPage;
        int zoomIndex;
        bool fullScreen;
        const char* destination;
        const char* mode;
    };
    // Zoom index 8 gives an XYZ destination at scale 1, index 1 gives a whole-page Fit, and index
    // 2 gives a FitH at the page top. Open pages 0 and 50 on a two-page document are both
    // accepted.
    for (const Case& c : {Case{50, 8, false, "/D [ 8 0 R /XYZ 0 792 1 ]", "/PageMode /UseOutlines"},
                          Case{0, 1, false, "/D [ 2 0 R /Fit ]", "/PageMode /UseOutlines"},
                          Case{2, 2, true, "/D [ 6 0 R /FitH 792 ]", "/PageMode /FullScreen"}}) {
        pdf::TVellix engine;
        engine.NewPages(2);
        TmVXLayout layout;
        layout.pageMode = 1;
        layout.openPage = c.openPage;
        layout.zoomIndex = c.zoomIndex;
        layout.fullScreen = c.fullScreen;
        layout.hideToolBar = true;
        EXPECT_TRUE(layout.Apply(engine));
        const std::string bytes = engine.SaveToString();
        EXPECT_NE(bytes.find(c.destination), std::string::npos) << c.openPage << "\n" << bytes;
        EXPECT_NE(bytes.find(c.mode), std::string::npos) << c.openPage;
        EXPECT_NE(bytes.find("/HideToolbar true"), std::string::npos);
        if (c.fullScreen) {
            EXPECT_NE(bytes.find("/NonFullScreenPageMode /UseOutlines"), std::string::npos);
        }
    }
    // Index 12 lies outside the zoom table and yields 0, while index 3 maps to 1600.
    EXPECT_EQ(TmVXLayout::ZoomValue(12), 0);
    EXPECT_EQ(TmVXLayout::ZoomValue(3), 1600);
}

}  // namespace
}  // namespace picadex

namespace picadex {
namespace {

// The permissions password is filled in, yet the saved encryption dictionary carries /P -4, the
// value with every permission granted.
TEST(Finishing, SecurityWithoutAPermissionsPasswordGrantsEverything) {
    pdf::TVellix engine;
    TVXSecurity security;
    security.encrypt = true;
    security.useOpenPassword = true;
    security.openPassword = "open";
    security.permissionsPassword = "ignored";
    security.printLevel = 0;
    ASSERT_TRUE(security.Apply(engine));
    EXPECT_EQ(engine.Encrypted(), 1);
    const std::string bytes = engine.SaveToString();
    EXPECT_NE(bytes.find("/P -4\n"), std::string::npos) << "every permission is granted";
}

// Print level 2 with change flags 23 and copying sets all eight Permissions arguments. Print level
// 1 with everything else off sets only the first.
TEST(Finishing, PermissionBitsFollowTheChoices) {
    TVXSecurity security;
    security.printLevel = 2;
    security.changeFlags = 23;  // change, comment, forms, assemble
    security.SetCopyAllowed(true);
    EXPECT_TRUE(security.textAccess) << "copying implies text access";
    EXPECT_EQ(security.PermissionsValue(), pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1));
    security.printLevel = 1;
    security.changeFlags = 0;
    security.copyAllowed = false;
    security.textAccess = false;
    EXPECT_EQ(security.PermissionsValue(), pdf::TVellix::Permissions(1, 0, 0, 0, 0, 0, 0, 0));
    security.encrypt = true;
    pdf::TVellix engine;
    // Once encryption is on, Apply refuses encryption levels 0 and 5 by throwing
    // std::invalid_argument.
    for (const int level : {0, 5}) {
        security.encryptionLevel = level;
        EXPECT_THROW(security.Apply(engine), std::invalid_argument) << level;
    }
}

}  // namespace
}  // namespace picadex
