// Finding damaged JPEG scans before a general decoder paints the missing part grey.
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/image_limits.h"
#include "pdf/image/jpeg_damage.h"

namespace pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// The middle of the longest scan's entropy-coded data, where a cut always loses picture data.
size_t MiddleOfLongestScan(const Bytes& jpeg) {
    // Looks for every SOS marker; its two-byte length counts itself, so the entropy data starts at
    // i + 2 + length.
    size_t best = 0, bestLength = 0;
    for (size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA) continue;
        const size_t start = i + 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
        size_t end = start;
        // The scan data ends at the first 0xFF followed by a byte that is neither a stuffed 0x00
        // nor a restart marker D0 to D7; otherwise it runs to the last byte.
        while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0x00 &&
                                          (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7))) {
            ++end;
        }
        // Keeps the midpoint of the longest scan; with no SOS found the result stays 0, which the
        // caller asserts against.
        if (end - start > bestLength) {
            bestLength = end - start;
            best = start + (end - start) / 2;
        }
    }
    return best;
}

TEST(JpegDamage, CutAndCorruptScansAreFoundAndWholeFilesPass) {
    // Runs once for a single-scan baseline file and once for a progressive file with several
    // scans.
    for (const char* interlace : {"None", "JPEG"}) {
        SCOPED_TRACE(interlace);
        const Bytes good = test::ReadBytes(test::Magick(
            std::string("damage_") + interlace + ".jpg",
            "-seed 11 -size 96x64 plasma: -quality 95 -interlace " + std::string(interlace)));
        ASSERT_GT(good.size(), 1000u);
        const size_t half = MiddleOfLongestScan(good);
        ASSERT_GT(half, 0u);
        Bytes ended = good;
        ended[half] = 0xFF;  // an end-of-image marker in the middle of the scan data
        ended[half + 1] = 0xD9;
        struct Case {
            const char* name;
            Bytes bytes;
            bool damaged;
        };
        const Case cases[] = {
            {"whole", good, false},
            {"no_end_marker", Bytes(good.begin(), good.end() - 2), false},
            {"appended_bytes",
             [&] {
                 Bytes b = good;
                 b.insert(b.end(), {'t', 'a', 'i', 'l'});
                 return b;
             }(),
             false},
            {"cut_inside_a_scan", Bytes(good.begin(), good.begin() + static_cast<long>(half)),
             true},
            {"ends_in_the_middle", ended, true},
            {"not_a_jpeg", Bytes{'t', 'e', 'x', 't'}, false},
        };
        for (const Case& c : cases) {
            const std::optional<std::string> damage = FindJpegDamage(c.bytes, kMaxImagePixels);
            // value_or shows the message when a whole file is wrongly reported as damaged.
            EXPECT_EQ(damage.has_value(), c.damaged) << c.name << ": " << damage.value_or("");
            if (damage) {
                EXPECT_NE(damage->find("Corrupt JPEG data"), std::string::npos) << *damage;
            }
        }
    }
}

}  // namespace
}  // namespace pdf
