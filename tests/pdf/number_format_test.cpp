// The number text of written PDF: cut decimals, no exponent, "." whatever the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/number_format.h"

namespace pdf {
namespace {

// One row of the table: the value, how many decimals are allowed, and the exact text expected.
struct NumberCase {
    double value;
    int precision;
    const char* text;
};

class NumberFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, WritesThePdfTextForm) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.precision), c.text) << c.value;
}

// Decimals are cut, not rounded, so 2/3 at 4 places gives 0.6666, not 0.6667. Trailing zeros and a
// bare point go, and a value that cuts to zero is written "0" with no sign. Magnitudes of 1e15 and
// up come out as "0", while 999999999999999 is written whole.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormat,
    testing::Values(NumberCase{612.0, 4, "612"}, NumberCase{595.2755905511812, 4, "595.2755"},
                    NumberCase{0.000001, 4, "0"}, NumberCase{-0.5, 4, "-0.5"},
                    NumberCase{1e15, 4, "0"}, NumberCase{2.50000, 4, "2.5"},
                    NumberCase{-3, 4, "-3"}, NumberCase{1.0 / 3, 4, "0.3333"},
                    NumberCase{1.0 / 3, 8, "0.33333333"}, NumberCase{2.0 / 3, 4, "0.6666"},
                    NumberCase{-0.00001, 4, "0"}, NumberCase{0.00005, 8, "0.00005"},
                    NumberCase{999999999999999.0, 4, "999999999999999"}, NumberCase{0, 4, "0"},
                    NumberCase{-0.0, 4, "0"}, NumberCase{841.8897637795276, 2, "841.88"}));

// 1e300 is finite, yet it is treated like NaN and the infinities: it is written "0" and reported
// as not writable.
TEST(NumberFormatHostile, NonFiniteValuesNeverReachTheText) {
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(FormatNumber(value, 4), "0") << value;
        EXPECT_FALSE(IsWritableNumber(value));
    }
}

}  // namespace
}  // namespace pdf
