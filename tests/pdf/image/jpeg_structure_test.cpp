#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/image_error.h"
#include "pdf/image/jpeg_reader.h"
#include "pdf/image/jpeg_structure.h"

namespace pdf {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A segment: marker, 2-byte length, payload.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    const size_t n = payload.size() + 2;
    return Cat(
        {{0xFF, marker, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)}, payload});
}

const Bytes kSoi = {0xFF, 0xD8}, kEoi = {0xFF, 0xD9};
const Bytes kFrame = Segment(0xC2, {8, 0, 5, 0, 7, 1, 1, 0x11, 0});
const Bytes kTable = Segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});
const Bytes kScanHeader = Segment(0xDA, {1, 1, 0, 0, 63, 0});
// Entropy-coded data with a stuffed 0xFF00, restart markers and a fill byte before the next marker.
const Bytes kEntropy = {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xD7, 0x78, 0xFF};
// An APP1 segment holding a whole thumbnail JPEG, end-of-image marker included.
const Bytes kExif =
    Segment(0xE1, Cat({{'E', 'x', 'i', 'f', 0, 0}, kSoi, kFrame, kScanHeader, {0x11}, kEoi}));

// Two scans with a table between them, as progressive files have.
const Bytes kWhole =
    Cat({kSoi, kExif, kFrame, kTable, kScanHeader, kEntropy, kTable, kScanHeader, kEntropy, kEoi});

struct Whole {
    const char* name;
    Bytes bytes;
    size_t end;  // where the image ends
};

TEST(JpegStructure, EndsAtTheEndOfImageMarkerReachedByTheWalk) {
    const Bytes garbage = {0x00, 0xFF, 0xD8, 0x41, 0xFF};
    const Whole cases[] = {
        {"two_scans", kWhole, kWhole.size()},
        // Cameras and editors append bytes after the picture.
        {"trailing_garbage", Cat({kWhole, garbage}), kWhole.size()},
        {"fill_bytes_before_markers",
         Cat({kSoi, {0xFF, 0xFF}, kFrame, kScanHeader, {0x01, 0xFF, 0xFF, 0xD9}}),
         kSoi.size() + 2 + kFrame.size() + kScanHeader.size() + 4},
        {"scan_without_entropy_data", Cat({kSoi, kFrame, kScanHeader, kEoi}),
         kSoi.size() + kFrame.size() + kScanHeader.size() + kEoi.size()},
    };
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindJpegEnd(c.bytes), c.end);
    }
}

// Viewers show what the scans hold; without the end-of-image marker the image runs to the end.
TEST(JpegStructure, ScanDataWithoutTheEndOfImageMarkerRunsToTheEnd) {
    const std::pair<const char*, Bytes> cases[] = {
        // The thumbnail's end-of-image marker lies inside APP1, which the walk skips by length.
        {"thumbnail_whole_main_image_unended", Cat({kSoi, kExif, kFrame, kScanHeader, kEntropy})},
        {"inside_entropy_data", Cat({kSoi, kFrame, kScanHeader, {0x12, 0x34}})},
        {"after_a_restart_marker", Cat({kSoi, kFrame, kScanHeader, {0x12, 0xFF, 0xD3}})},
        {"on_a_lone_ff", Cat({kSoi, kFrame, kScanHeader, {0x12, 0xFF}})},
        {"between_scans", Cat({kSoi, kFrame, kScanHeader, kEntropy, kTable})},
        {"after_a_second_scan_header",
         Cat({kSoi, kFrame, kScanHeader, kEntropy, kTable, kScanHeader})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindJpegEnd(bytes), bytes.size());
    }
}

TEST(JpegStructure, FilesEndingBeforeScanDataOrInsideASegmentAreRefused) {
    const std::pair<const char*, Bytes> cases[] = {
        {"inside_a_segment", Cat({kSoi, kFrame, {0xFF, 0xC4, 0x00, 0x40, 0x00}})},
        {"inside_a_length", Cat({kSoi, kFrame, {0xFF, 0xC4, 0x00}})},
        {"after_the_frame", Cat({kSoi, kFrame})},
        {"after_the_scan_header", Cat({kSoi, kFrame, kScanHeader})},
        {"scan_header_then_only_ff", Cat({kSoi, kFrame, kScanHeader, {0xFF, 0xFF}})},
        {"inside_a_segment_after_a_scan",
         Cat({kSoi, kFrame, kScanHeader, kEntropy, {0xFF, 0xC4, 0x00, 0x40, 0x00}})},
        {"second_start_of_image", Cat({kSoi, kFrame, kSoi, kEoi})},
        {"segment_length_1", Cat({kSoi, {0xFF, 0xE0, 0x00, 0x01}, kEoi})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(FindJpegEnd(bytes), ImageFormatError);
    }
}

// A cut of real encoder output is refused unless it falls between segments after picture data
// (a progressive file without its last scans); the file without its end-of-image marker, and the
// whole file with bytes appended, are embedded as they stand.
TEST(JpegStructure, CutsOfEncodedFilesAndAMissingEndMarker) {
    for (const char* interlace : {"None", "JPEG"}) {
        SCOPED_TRACE(interlace);
        auto file = test::Magick(std::string("jpeg_walk_") + interlace + ".jpg",
                                 std::string(test::kPicture) + " -interlace " + interlace);
        const Bytes bytes = test::ReadBytes(file);
        ASSERT_GT(bytes.size(), 200u);
        EXPECT_EQ(FindJpegEnd(bytes), bytes.size());
        for (size_t cut = 2; cut + 2 < bytes.size(); cut += 1 + cut / 32) {
            ImageResult r =
                ReadJpegImage(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
            auto marker = [&](size_t at) {  // a segment's 0xFF, not entropy-coded data
                return bytes[at] == 0xFF && bytes[at + 1] != 0x00 &&
                       (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7);
            };
            if (r.ok()) {
                EXPECT_TRUE(marker(cut) || marker(cut - 1))
                    << "cut at " << cut << " of " << bytes.size();
            }
        }
        ImageResult inside = ReadJpegImage(Bytes(bytes.begin(), bytes.end() - 40));
        ASSERT_FALSE(inside.ok());
        EXPECT_NE(inside.error().find("Corrupt JPEG data"), std::string::npos) << inside.error();

        for (const size_t cut : {size_t{1}, size_t{2}}) {
            const Bytes unended(bytes.begin(), bytes.end() - static_cast<long>(cut));
            ImageResult r = ReadJpegImage(unended);
            ASSERT_TRUE(r.ok()) << "without the last " << cut << " bytes: " << r.error();
            EXPECT_EQ(r.image().data, unended);
        }

        const Bytes longer = Cat({bytes, {'t', 'a', 'i', 'l', 0xFF, 0xD9, 0x00}});
        ImageResult r = ReadJpegImage(longer);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.image().data, longer);
    }
}

}  // namespace
}  // namespace pdf
