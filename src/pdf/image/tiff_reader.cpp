/*
 * Parses the classic TIFF layout: a two-byte byte-order mark, the 42 marker, and a chain of image
 * file directories linked by 32-bit offsets. ReadDirectoryOffsets walks that chain once. It
 * collects the directory offsets and notes whether the walk stopped at a link that leaves the
 * file. ReadPage decodes one directory's 12-byte entries into a TTIFFPage, resolves defaults and
 * slices the strip bytes out of the file. Read ties the two together, clamps the requested page
 * and hands it to ConvertTiffPage. Each function takes the byte order from the file again, so
 * nothing is shared between calls except the limits held by the object.
 */
#include "pdf/image/tiff_reader.h"

#include <cmath>
#include <set>
#include <string>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"

namespace pdf {
namespace {

// Tag numbers of the directory entries this reader acts on; ReadPage skips every other tag.
enum Tag : uint16_t {
    kWidth = 256,
    kHeight = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfig = 284,
    kGroup3Options = 292,
    kResolutionUnit = 296,
    kPredictor = 317,
    kColorMap = 320,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
};

// The first two bytes set the byte order for every later multi-byte read; a file shorter than two
// bytes, or with any other pair, is rejected before anything else is parsed.
ByteOrder OrderOf(std::span<const uint8_t> file) {
    if (file.size() >= 2 && file[0] == 'I' && file[1] == 'I') return ByteOrder::LittleEndian;
    if (file.size() >= 2 && file[0] == 'M' && file[1] == 'M') return ByteOrder::BigEndian;
    throw ImageFormatError("no byte order mark");
}

// Byte width of one value of an entry's field type. It returns 0 for unknown types, which gives
// the entry an empty value and an empty Values list, so such tags fall back to their defaults.
uint32_t TypeSize(uint16_t type) {
    switch (type) {
        case 1:  // BYTE
        case 2:  // ASCII
        case 6:  // SBYTE
        case 7:
            return 1;  // UNDEFINED
        case 3:
        case 8:
            return 2;  // SHORT, SSHORT
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;  // LONG, SLONG, FLOAT, IFD
        case 5:
        case 10:
        case 12:
            return 8;  // RATIONAL, SRATIONAL, DOUBLE
        default:
            return 0;
    }
}

// One directory entry with its value bytes already located: inline in the 4-byte field when they
// fit, otherwise at the offset that field holds.
struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::span<const uint8_t> value;
};

// Integer values of an entry (rationals give numerator, denominator pairs).
std::vector<uint32_t> Values(const Entry& e, ByteOrder order) {
    std::vector<uint32_t> out;
    ByteReader r(e.value, order);
    uint32_t size = TypeSize(e.type);
    // Types 11 and 12 are the floating types in TypeSize's grouping and are not turned into
    // integers, so, like unknown types, they yield an empty list.
    if (size == 0 || e.type == 11 || e.type == 12) return out;
    // Each eight-byte rational becomes two 32-bit words, so one RATIONAL of 300/1 yields {300, 1}.
    out.reserve(e.value.size() / size * (size == 8 ? 2 : 1));
    // A trailing fragment shorter than one value is ignored.
    while (r.remaining() >= size) {
        switch (size) {
            case 1:
                out.push_back(r.u8());
                break;
            case 2:
                out.push_back(r.u16());
                break;
            case 4:
                out.push_back(r.u32());
                break;
            default:
                out.push_back(r.u32());
                out.push_back(r.u32());
                break;
        }
    }
    return out;
}

// Returns the entry's first integer value, or fallback when there is none (count 0, unknown type
// or floating type).
uint32_t First(const Entry& e, ByteOrder order, uint32_t fallback) {
    auto v = Values(e, order);
    return v.empty() ? fallback : v[0];
}

}  // namespace

// Starts at the first-directory offset stored after the 42 marker and follows the next-directory
// links. A directory is accepted only when its count, all its entries and its 4-byte link lie
// inside the file.
TiffDirectoryChain TPDFTIFF::ReadDirectoryOffsets(std::span<const uint8_t> file) const {
    ByteReader in(file, OrderOf(file));
    in.seek(2);
    if (in.u16() != 42) throw ImageFormatError("no 42 marker");
    TiffDirectoryChain chain;
    // Offsets already visited; a link back to any of them ends the walk without marking the chain
    // broken, so a cyclic file cannot loop forever.
    std::set<uint32_t> seen;
    uint32_t offset = in.u32();
    while (offset != 0 && chain.offsets.size() < limits_.maxTiffPages &&
           seen.insert(offset).second) {
        // Added in 64 bits so that an offset near 2^32 cannot wrap; only the 2-byte entry count
        // has to fit before it is read.
        if (uint64_t{offset} + 2 > file.size()) {
            chain.broken = true;
            break;
        }
        in.seek(offset);
        uint16_t entries = in.u16();
        // Each entry takes 12 bytes and the next link 4 more; for example, 10 entries need 124
        // bytes after the count.
        if (!in.has(uint64_t{entries} * 12 + 4)) {
            chain.broken = true;
            break;
        }
        // Only directories whose whole table fits are recorded, so ReadPage never runs off the end
        // of a listed table.
        chain.offsets.push_back(offset);
        in.skip(uint64_t{entries} * 12);
        offset = in.u32();
    }
    return chain;
}

// Expects an offset from ReadDirectoryOffsets. A value or strip that points outside the file makes
// the ByteReader raise, which aborts the whole page.
TTIFFPage TPDFTIFF::ReadPage(std::span<const uint8_t> file, uint32_t directoryOffset) const {
    const ByteOrder order = OrderOf(file);
    ByteReader in(file, order);
    in.seek(directoryOffset);
    const uint16_t count = in.u16();
    TTIFFPage page;
    page.bigEndian = order == ByteOrder::BigEndian;
    std::vector<uint32_t> offsets, byteCounts, xRes, yRes;
    bool haveOffsets = false, haveCounts = false, havePhotometric = false;
    // Defaults for absent tags: 0 rows per strip is resolved to the full height below, and any
    // resolution unit except 3 is treated as per inch.
    uint32_t rowsPerStrip = 0, resolutionUnit = 2;
    for (uint16_t i = 0; i < count; ++i) {
        Entry e;
        e.tag = in.u16();
        e.type = in.u16();
        e.count = in.u32();
        // Computed in 64 bits because a 32-bit count times 8 could overflow.
        const uint64_t size = uint64_t{TypeSize(e.type)} * e.count;
        // The 4-byte value field is skipped here, so the next entry starts in the right place
        // whichever branch locates the value.
        const size_t valueAt = in.position();
        in.skip(4);
        if (size <= 4) {
            e.value = in.slice(valueAt, size);
        } else {
            // For larger values the field holds the file offset of the data, read in the file's
            // byte order.
            ByteReader at(in.slice(valueAt, 4), order);
            e.value = in.slice(at.u32(), size);  // raises when outside the file
        }
        // If a tag appears twice, the later entry overwrites the earlier one, because each case
        // assigns.
        switch (e.tag) {
            case kWidth:
                page.width = First(e, order, 0);
                break;
            case kHeight:
                page.height = First(e, order, 0);
                break;
            case kBitsPerSample: {
                auto v = Values(e, order);
                if (!v.empty()) page.bitsPerSample = v[0];
                // Flags samples whose depths differ; for example, {8, 8, 16} sets it, while {8, 8,
                // 8} does not.
                for (uint32_t b : v) page.mixedBitsPerSample |= b != v[0];
                break;
            }
            case kCompression:
                // An absent or unreadable compression entry counts as 1, which maps to None below.
                page.compressionCode = First(e, order, 1);
                break;
            case kPhotometric:
                page.photometric = First(e, order, 0);
                // Noted separately because a missing photometric tag gets a default from the
                // sample count after the loop.
                havePhotometric = true;
                break;
            case kFillOrder:
                page.fillOrder = First(e, order, 1);
                break;
            case kStripOffsets:
                offsets = Values(e, order);
                haveOffsets = true;
                break;
            case kSamplesPerPixel:
                page.samplesPerPixel = First(e, order, 1);
                break;
            case kRowsPerStrip:
                rowsPerStrip = First(e, order, 0);
                break;
            case kStripByteCounts:
                byteCounts = Values(e, order);
                haveCounts = true;
                break;
            case kXResolution:
                xRes = Values(e, order);
                break;
            case kYResolution:
                yRes = Values(e, order);
                break;
            case kPlanarConfig:
                page.planarConfig = First(e, order, 1);
                break;
            case kGroup3Options:
                page.group3Options = First(e, order, 0);
                break;
            case kResolutionUnit:
                resolutionUnit = First(e, order, 2);
                break;
            case kPredictor:
                page.predictor = First(e, order, 1);
                break;
            case kColorMap: {
                auto v = Values(e, order);
                // Each value is narrowed to 16 bits; the table keeps file order.
                page.colorMap.assign(v.begin(), v.end());
                break;
            }
            case kTileWidth:
            case kTileLength:
            case kTileOffsets:
            case kTileByteCounts:
                // Tiled layouts are only flagged here; their offsets and byte counts are not read.
                page.tiled = true;
                break;
            default:
                break;
        }
    }
    // Maps the raw code onto the decoders; 8 and 32946 both select Deflate, and any unlisted code
    // becomes Unsupported while compressionCode keeps the raw value.
    switch (page.compressionCode) {
        case 1:
            page.compression = TiffCompression::None;
            break;
        case 3:
            page.compression = TiffCompression::CcittG3;
            break;
        case 4:
            page.compression = TiffCompression::CcittG4;
            break;
        case 5:
            page.compression = TiffCompression::Lzw;
            break;
        case 8:
        case 32946:
            page.compression = TiffCompression::Deflate;
            break;
        case 32773:
            page.compression = TiffCompression::PackBits;
            break;
        default:
            page.compression = TiffCompression::Unsupported;
            break;
    }
    // Without a photometric tag, three or more samples get photometric 2 and fewer get 0; only 1
    // sets minIsBlack.
    if (!havePhotometric) page.photometric = page.samplesPerPixel >= 3 ? 2 : 0;
    page.minIsBlack = page.photometric == 1;
    // Depths above 32 are cleared to 0; a PackBits page with no usable depth is then read as 1
    // bit.
    if (page.bitsPerSample > 32) page.bitsPerSample = 0;
    if (page.bitsPerSample == 0 && page.compression == TiffCompression::PackBits) {
        page.bitsPerSample = 1;
    }
    // For example, with height 100, a RowsPerStrip of 0 or of 4294967295 resolves to 100, while 16
    // stays 16.
    page.rowsPerStrip =
        (rowsPerStrip == 0 || rowsPerStrip >= page.height) ? page.height : rowsPerStrip;
    // Turns a numerator/denominator pair into whole dots per inch. For example, 118/1 with unit 3
    // gives 118 × 2.54 = 299.72, which rounds to 300. A missing pair or zero denominator gives 0,
    // and the result is capped at the largest int32.
    auto dpi = [&](const std::vector<uint32_t>& r) -> int32_t {
        if (r.size() < 2 || r[1] == 0) return 0;
        double v = static_cast<double>(r[0]) / r[1];
        if (resolutionUnit == 3) v *= 2.54;
        return static_cast<int32_t>(std::min(std::lround(v), long{0x7FFFFFFF}));
    };
    page.xResolution = dpi(xRes);
    page.yResolution = dpi(yRes);
    // Strips are kept only when both tags are present with equal counts; otherwise the page has
    // none. Each slice is bounds-checked, so a strip outside the file raises.
    if (haveOffsets && haveCounts && offsets.size() == byteCounts.size()) {
        page.strips.reserve(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            page.strips.push_back(in.slice(offsets[i], byteCounts[i]));
        }
    }
    return page;
}

ImageResult TPDFTIFF::Read(std::span<const uint8_t> file, int pageIndex) const {
    return GuardImageRead("TIFF", [&] {
        const TiffDirectoryChain chain = ReadDirectoryOffsets(file);
        const std::vector<uint32_t>& offsets = chain.offsets;
        if (offsets.empty()) throw ImageFormatError("no pages");
        const auto pages = static_cast<uint32_t>(offsets.size());
        // Only a request beyond the reachable pages of a broken chain is refused; an intact chain
        // clamps the same request. For example, with 3 readable pages and a broken link, page 4
        // fails and page 3 reads.
        if (chain.broken && pageIndex > 0 && static_cast<uint32_t>(pageIndex) > pages) {
            throw ImageFormatError("page " + std::to_string(pageIndex) +
                                   " cannot be read: the link after page " + std::to_string(pages) +
                                   " points outside the file");
        }
        // Clamps to 1..pages: 0 or a negative index reads page 1, and 9 of 3 reads page 3.
        const uint32_t index =
            pageIndex < 1 ? 1 : std::min(pages, static_cast<uint32_t>(pageIndex));
        ImageXObjectData img = ConvertTiffPage(ReadPage(file, offsets[index - 1]), limits_);
        // Reports the reachable page count and the page actually read, which can differ from the
        // one requested.
        img.pageCount = pages;
        img.pageIndex = index;
        return ImageResult::Success(std::move(img));
    });
}

}  // namespace pdf
