// Stream filters: round trips, predictors, and hostile data that must fail cleanly.
#include <gtest/gtest.h>

#include <zlib.h>

#include "pdf/filters.h"
#include "pdf/objects.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// Exercises the stream decoders one by one (Flate, the PNG and TIFF predictors, ASCII85, ASCIIHex,
// LZW and RunLength), plus the chain TPDFStream::DecodedData runs over a Filter array. Corrupt
// input, bad parameters and output past a byte cap all show as an empty optional, which is kept
// apart from a decoded empty string. Flate and LZW take the cap as an argument, while a stream
// takes it from the Limits of its structure.
TEST(Filters, FlateRoundTrip) {
    const std::string text = "BT /F1 12 Tf (Hello) Tj ET\n";
    std::optional<std::string> packed = FlateEncode(text);
    ASSERT_TRUE(packed);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x78) << "zlib header";
    EXPECT_EQ(FlateDecode(*packed, 1 << 20), text);
}

TEST(Filters, FlateBombIsAnErrorNotMemoryExhaustion) {
    // 64 MiB of zeros packs into a small stream whose output is 64 times the 1 MiB cap, so
    // decoding must stop with an error.
    std::optional<std::string> bomb = FlateEncode(std::string(64 << 20, '\0'));
    ASSERT_TRUE(bomb);
    EXPECT_FALSE(FlateDecode(*bomb, 1 << 20));
    TPDFStructure structure(DefaultLimits());
    Limits small;
    small.maxDecodedBytes = 1 << 20;
    TPDFStructure limited(small);
    // The same data on a stream whose structure caps decoding at 1 MiB must give no decoded data
    // either.
    TPDFStream* stream = limited.NewStream(*bomb);
    stream->dictionary().SetValue("Filter", limited.NewName("FlateDecode"));
    EXPECT_FALSE(stream->DecodedData().has_value());
}

TEST(Filters, CorruptFlateIsToldApartFromEmpty) {
    // A zlib header followed by junk fails, while a real empty stream decodes to an empty string.
    EXPECT_FALSE(FlateDecode("\x78\x9c\xff\xff\xff\xff garbage", 1 << 20));
    std::optional<std::string> empty = FlateEncode("");
    ASSERT_TRUE(empty);
    std::optional<std::string> decoded = FlateDecode(*empty, 1 << 20);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->empty());
}

TEST(Filters, TruncatedFlateGivesWhatWasDecoded) {
    std::optional<std::string> packed =
        FlateEncode(std::string(10000, 'a') + std::string(10000, 'b'));
    ASSERT_TRUE(packed);
    // Dropping the last 6 bytes cuts into the end of the stream. The decoder still returns what it
    // produced, here at least 1000 bytes, instead of failing.
    std::optional<std::string> partial =
        FlateDecode(packed->substr(0, packed->size() - 6), 1 << 20);
    ASSERT_TRUE(partial);
    EXPECT_GE(partial->size(), 1000u);
}

TEST(Filters, PngPredictorsUndoEveryRowFilter) {
    // Two rows of three RGB pixels; row 1 uses Sub, row 2 Up; then Average and Paeth.
    const std::string rows =
        std::string("\x01", 1) + std::string("\x0A\x14\x1E\x01\x01\x01\x01\x01\x01", 9) +
        std::string("\x02", 1) + std::string(9, '\x05') + std::string("\x03", 1) +
        std::string(9, '\x00') + std::string("\x04", 1) + std::string(9, '\x01');
    PredictorParams params{12, 3, 8, 3};
    std::optional<std::string> out = ApplyPredictor(rows, params);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 36u);
    EXPECT_EQ(static_cast<unsigned char>((*out)[3]), 11);      // 10 + 1
    EXPECT_EQ(static_cast<unsigned char>((*out)[9 + 0]), 15);  // 10 + 5 from above
}

TEST(Filters, PredictorParametersAreValidated) {
    // Each set has a zero count, a bit depth of 3, or rows of enormous size, and every one must be
    // refused before the two input bytes are decoded.
    for (PredictorParams params :
         {PredictorParams{12, 0, 8, 1}, PredictorParams{12, 1, 3, 1}, PredictorParams{12, 1, 8, 0},
          PredictorParams{12, 1, 8, 1 << 30}, PredictorParams{12, 1000, 16, 1 << 24}}) {
        EXPECT_FALSE(ApplyPredictor("\x00\x01", params)) << params.colors << " " << params.columns;
    }
}

TEST(Filters, TiffPredictorAddsLeftNeighbours) {
    std::optional<std::string> out =
        ApplyPredictor(std::string("\x01\x01\x01\x01", 4), {2, 1, 8, 4});
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, std::string("\x01\x02\x03\x04", 4));
}

TEST(Filters, Ascii85AndHex) {
    EXPECT_EQ(Ascii85Decode("87cURD]i,\"Ebo80~>"), "Hello World!");
    // z stands for four zero bytes.
    EXPECT_EQ(Ascii85Decode("z~>"), std::string(4, '\0'));
    EXPECT_FALSE(Ascii85Decode("abc{"));
    EXPECT_EQ(AsciiHexDecode("48 65 6c6C 6f>"), "Hello");
    // An odd final digit counts as if followed by 0, so 4 becomes 0x40.
    EXPECT_EQ(AsciiHexDecode("4>"), "@");
}

TEST(Filters, LzwDecodesTheReferenceExample) {
    // The example of the PDF reference: 45 45 45 45 45 65 45 45 45 66 with early change.
    const unsigned char encoded[] = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
    std::optional<std::string> out = LzwDecode(
        std::string(reinterpret_cast<const char*>(encoded), sizeof encoded), true, 1 << 20);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "\x2D\x2D\x2D\x2D\x2D\x41\x2D\x2D\x2D\x42");
}

TEST(Filters, LzwRefusesCodesOutsideTheTable) {
    // 9-bit code 300 right after a clear: no such entry yet.
    const unsigned char encoded[] = {0x80, 0x4B, 0x00};
    // The refusal comes as an empty result, not as a partial string.
    EXPECT_FALSE(LzwDecode(std::string(reinterpret_cast<const char*>(encoded), sizeof encoded),
                           true, 1 << 20));
}

TEST(Filters, RunLengthDecodes) {
    // Length byte 2 copies the next 3 bytes. 0xFE is 254, which repeats the next byte 257 - 254 =
    // 3 times, and 0x80 ends the data.
    EXPECT_EQ(RunLengthDecode(std::string("\x02"
                                          "abc"
                                          "\xFE"
                                          "z"
                                          "\x80",
                                          7),
                              100),
              "abczzz");
}

TEST(Filters, ChainsStopAtImageFilters) {
    TPDFStructure structure;
    TPDFStream* stream = structure.NewStream("3C3F>");
    // AHx turns the hex into two bytes, and DCTDecode is left undone, so the result is the
    // hex-decoded data alone.
    stream->dictionary().SetValue("Filter", structure.ParseText("[ /AHx /DCTDecode ]"));
    EXPECT_EQ(stream->DecodedData(), "<?");
}

}  // namespace
}  // namespace pdf
