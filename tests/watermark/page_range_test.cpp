// The watermark page range grammar, with the worked examples for a document of ten pages.
#include <gtest/gtest.h>

#include "watermark/page_range.h"

namespace picadex {
namespace {

TEST(PageRange, GrammarTable) {
    using Pages = std::vector<std::int64_t>;
    const struct {
        const char* text;
        std::int64_t count;
        Pages pages;
    } cases[] = {
        {"1-3,7", 10, {1, 2, 3, 7}},
        {"8-", 10, {8}},
        {"3--1", 10, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"-2", 10, {9}},
        {"12", 10, {}},
        {"2-1", 10, {2}},
        {"a1b,2", 10, {1, 2}},
        {"1-3-5", 10, {1, 2, 3, 6}},
        {"5,2-4", 10, {2, 3, 4, 5}},
        {"-11", 10, {}},    // beyond the document counted from the end
        {"12-3", 10, {8}},  // 12 selects nothing, so "-3" is negative: page 8
        {"", 10, {}},
        {"1-99", 3, {1, 2, 3}},  // a range stops at the last page
        {"0,-0", 10, {}},
        {",-1,", 10, {10}},
        {"3-", 0, {}},
        {"1-", 1, {1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPageRange::ParsePageList(QString::fromLatin1(c.text), c.count).Pages(), c.pages)
            << c.text;
    }
}

TEST(PageRange, HugeDocumentsStayRuns) {
    const TPageRange range =
        TPageRange::ParsePageList(QStringLiteral("2--1"), std::int64_t(1) << 40);
    ASSERT_EQ(range.runs().size(), 1u);
    EXPECT_TRUE(range.Contains(std::int64_t(1) << 39));
    EXPECT_FALSE(range.Contains(1));
    EXPECT_FALSE(range.Contains((std::int64_t(1) << 40) + 1));
}

}  // namespace
}  // namespace picadex
