// Text form of doubles in the store: locale-independent, 15 significant digits, "." or "," read.
#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

#include "settings/decimal_text.h"

namespace picadex {
namespace {

// One formatting case: the input value and the exact expected text.
struct FormatRow {
    double value;
    const char* text;
};

// Lets GoogleTest print the expected text to name a failing row.
void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.text;
}

class DecimalFormat : public testing::TestWithParam<FormatRow> {};

TEST_P(DecimalFormat, WritesShortestGeneralForm) {
    EXPECT_EQ(formatDecimal(GetParam().value), QLatin1StringView(GetParam().text));
}

// The rows pin the form: -0.0 writes "0", and 1e-5 stays plain while 1e-6 switches to exponent
// form. With 15 significant digits, 123456789012345 stays plain while 1e15 becomes "1e+15", 1/3 is
// cut to fifteen 3s, and 0.1 + 0.2 rounds back to "0.3".
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalFormat,
    testing::Values(FormatRow{8.27, "8.27"}, FormatRow{0.1, "0.1"}, FormatRow{0, "0"},
                    FormatRow{-0.0, "0"}, FormatRow{11.69, "11.69"}, FormatRow{-2.5, "-2.5"},
                    FormatRow{1e-5, "0.00001"}, FormatRow{1.5e-5, "0.000015"},
                    FormatRow{0.000123, "0.000123"}, FormatRow{1e-6, "1e-06"},
                    FormatRow{123456789012345.0, "123456789012345"}, FormatRow{1e15, "1e+15"},
                    FormatRow{1.0 / 3.0, "0.333333333333333"}, FormatRow{0.1 + 0.2, "0.3"}));

struct ParseRow {
    const char* text;
    bool ok;
    double value;
};

void PrintTo(const ParseRow& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class DecimalParse : public testing::TestWithParam<ParseRow> {};

TEST_P(DecimalParse, ReadsPointOrCommaAndNothingElse) {
    const std::optional<double> v = parseDecimal(QString::fromLatin1(GetParam().text));
    ASSERT_EQ(v.has_value(), GetParam().ok);
    if (v) {
        EXPECT_DOUBLE_EQ(*v, GetParam().value);
    }
}

// Accepted are "." or "," alone, surrounding spaces, a sign and exponent form. Rejected are empty
// text, letters, both separators together, more than one comma, trailing junk, nan, inf, and
// 1e999, which overflows a double.
INSTANTIATE_TEST_SUITE_P(Table, DecimalParse,
                         testing::Values(ParseRow{"8.27", true, 8.27}, ParseRow{"8,27", true, 8.27},
                                         ParseRow{" 0.1 ", true, 0.1}, ParseRow{"-3", true, -3},
                                         ParseRow{"1e-06", true, 1e-6},
                                         ParseRow{"0,000015", true, 1.5e-5}, ParseRow{"", false, 0},
                                         ParseRow{"abc", false, 0}, ParseRow{"1.234,5", false, 0},
                                         ParseRow{"1,2,3", false, 0}, ParseRow{"12x", false, 0},
                                         ParseRow{"nan", false, 0}, ParseRow{"inf", false, 0},
                                         ParseRow{"1e999", false, 0}));

TEST(DecimalText, IgnoresTheUserLocale) {
    // The default locale is saved and put back at the end so that later tests are not left with
    // German.
    const QLocale saved;
    // German uses "," for decimals and "." for grouping, the opposite of the stored form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatDecimal(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(formatDecimal(1234567.5), QStringLiteral("1234567.5"));
    EXPECT_EQ(parseDecimal(u"1234567.5"), 1234567.5);
    QLocale::setDefault(saved);
}

// Every value has at most 15 significant digits, so writing it with 15 and reading it back must
// give the identical double, down to 1e-300 and up to near the largest double.
TEST(DecimalText, FifteenDigitValuesRoundTripExactly) {
    const double values[] = {3.14159265358979,
                             8.27,
                             11.69,
                             0.000123456789012345,
                             987654321.123456,
                             -4.29999999999999,
                             1e-300,
                             1.7976931348623e308};
    for (double v : values) {
        const std::optional<double> back = parseDecimal(formatDecimal(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(*back, v) << formatDecimal(v).toStdString();
    }
}

}  // namespace
}  // namespace picadex
