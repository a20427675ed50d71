// The file's number forms: 8-decimal floats out, the locale-independent reader in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "watermark/file_values.h"

namespace picadex {
namespace {

TEST(FileNumbers, WrittenWithEightDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.10000000"},
        {5, "5.00000000"},
        {-2.5, "-2.50000000"},
        {0, "0.00000000"},
        {0.123456789, "0.12345679"},
        {36, "36.00000000"},
        {1e-7, "0.00000000"},  // its shortest form needs an exponent
        {1e20, "0.00000000"},
        {-0.0, "0.00000000"},
        {std::numeric_limits<double>::infinity(), "0.00000000"},
        {std::nan(""), "0.00000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFileNumber(c.value), c.text) << c.value;
}

TEST(FileNumbers, ReaderTable) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.10000000", 0.1},
        {"-0.5", -0.5},
        {"1.", 1},
        {".5", 0.5},
        {"-.25", -0.25},
        {"  36  ", 36},
        {"42", 42},
        {"-7", -7},
        {"1,5", 0},  // a comma is no separator here
        {"1.2.3", 0},
        {"1-2", 0},
        {"-", 0},
        {"", 0},
        {"1e5", 0},
        {"abc", 0},
        {"0.1234567891234", 0.123456789},  // only nine decimals count
        {"--1", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ReadFileNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // Digits enough to overflow a double read as 0, not as infinity.
    EXPECT_EQ(ReadFileNumber(QString(400, QLatin1Char('9'))), 0);
}

TEST(FileNumbers, IntegersAreStrict) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},
        {" -3 ", -3},
        {"+4", 4},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFileInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace picadex
