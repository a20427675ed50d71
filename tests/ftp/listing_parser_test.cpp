// LIST replies in Unix and DOS form, and lines that are refused.
#include <gtest/gtest.h>

#include "ftp/listing_parser.h"

namespace picadex::ftp {
namespace {

// A fixed "today" lets ParseListing resolve Unix dates that carry no year: "Dec 24 18:00" falls
// after 15 June, so the gift case expects 2023.
const QDate kToday(2024, 6, 15);

// One LIST line and the single entry it should yield.
struct LineCase {
    const char* line;
    TEntryKind kind;
    const char* name;
    qint64 size;
    const char* modified;  // ISO form, "" when none
};

class ListingLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListingLineTest, ReadsOneEntry) {
    const LineCase& c = GetParam();
    // Each line gets a CRLF appended, as a server would end it.
    const TListing listing = ParseListing(QByteArray(c.line) + "\r\n", kToday);
    // If the count is wrong, the refusal reasons are joined with ';' and printed, so the cause
    // shows.
    ASSERT_EQ(listing.entries.size(), 1u) << c.line << " " << qPrintable(listing.refused.join(';'));
    const TListingEntry& entry = listing.entries.front();
    EXPECT_EQ(entry.kind, c.kind) << c.line;
    EXPECT_EQ(entry.name.toStdString(), c.name);
    EXPECT_EQ(entry.size, c.size);
    // An invalid date-time prints as an empty ISO string, which is how the February 30 case
    // expects "" while its name and size still come through.
    EXPECT_EQ(entry.modified.toString(Qt::ISODate).toStdString(), c.modified) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ListingLineTest,
    ::testing::Values(
        LineCase{"drwxr-xr-x   2 ftp      ftp          4096 Mar 01 09:05 reports",
                 TEntryKind::Folder, "reports", 4096, "2024-03-01T09:05:00"},
        LineCase{"-rw-r--r--   1 owner    group    12345678 Jan  5  2023 old file.pdf",
                 TEntryKind::File, "old file.pdf", 12345678, "2023-01-05T00:00:00"},
        // A date ahead of today without a year is last year's.
        LineCase{"-rw-r--r-- 1 u g 10 Dec 24 18:00 gift", TEntryKind::File, "gift", 10,
                 "2023-12-24T18:00:00"},
        // No group column; the owner looks like a month.
        LineCase{"-rw-r--r-- 1 jan 7 Feb 29 10:00  two  blanks ", TEntryKind::File, " two  blanks ",
                 7, "2024-02-29T10:00:00"},
        LineCase{"lrwxrwxrwx 1 root root 11 Jun 10 08:00 latest -> reports/2024", TEntryKind::Link,
                 "latest", 11, "2024-06-10T08:00:00"},
        LineCase{"01-15-24  03:45PM       <DIR>          Scans 2024", TEntryKind::Folder,
                 "Scans 2024", 0, "2024-01-15T15:45:00"},
        LineCase{"12-31-1999  12:05AM             4711 y2k.txt", TEntryKind::File, "y2k.txt", 4711,
                 "1999-12-31T00:05:00"},
        LineCase{"02-30-24  10:00  5 bad-date", TEntryKind::File, "bad-date", 5, ""}));

// The last line ends in a bare LF, so LF-only endings must be read as well. The "total" line, ".",
// ".." and the blank line are dropped without a refusal.
TEST(Listing, SkipsTotalsDotsAndBlankLines) {
    const TListing listing = ParseListing(
        "total 12\r\n"
        "drwxr-xr-x 2 u g 4096 Jun 01 10:00 .\r\n"
        "drwxr-xr-x 2 u g 4096 Jun 01 10:00 ..\r\n"
        "\r\n"
        "-rw-r--r-- 1 u g 3 Jun 01 10:00 a\n",
        kToday);
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].name.toStdString(), "a");
    EXPECT_TRUE(listing.refused.isEmpty());
}

TEST(Listing, RefusesHostileNamesAndUnreadableLines) {
    QByteArray text;
    text += "drwxr-xr-x 2 u g 1 Jun 01 10:00 ../../etc\r\n";
    text += "drwxr-xr-x 2 u g 1 Jun 01 10:00 a\\b\r\n";
    text += "-rw-r--r-- 1 u g 1 Jun 01 10:00 cr\rDELE x\r\n";
    // The explicit length 35 keeps the text up to "nul", and a real NUL byte is then put inside
    // the name.
    text += QByteArray("-rw-r--r-- 1 u g 1 Jun 01 10:00 nul", 35) + QByteArray(1, '\0') + "x\r\n";
    text += "01-15-24  03:45PM       <DIR>          ..\r\n";
    text += "this is no listing line\r\n";
    text += "-rw-r--r-- 1 u g -5 Jun 01 10:00 negative\r\n";
    // A single 5000-byte line with no listing fields.
    text += QByteArray(5000, 'x') + "\r\n";
    text += "-rw-r--r-- 1 u g 2 Jun 01 10:00 good\r\n";
    const TListing listing = ParseListing(text, kToday);
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].name.toStdString(), "good");
    // Every line but "..", the good one and the DOS ".." is reported.
    EXPECT_EQ(listing.refused.size(), 7) << qPrintable(listing.refused.join('\n'));
    // Refusal reasons must hold no control characters, so names with CR or NUL cannot reach a log
    // or a display raw.
    for (const QString& why : listing.refused) {
        for (const QChar c : why) EXPECT_GE(c.unicode(), 32) << qPrintable(why);
    }
}

}  // namespace
}  // namespace picadex::ftp
