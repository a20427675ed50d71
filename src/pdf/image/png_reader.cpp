/*
 * Parses a PNG file into an image record for PDF embedding. Read walks the chunks, collecting the
 * IHDR fields, the concatenated IDAT bytes, PLTE, tRNS and pHYs, and then takes one of two paths.
 * EmbedAsStored keeps the compressed data and lets the PDF reader undo the row filters, with tRNS
 * as a colour-key mask. Otherwise DecodePixels inflates, unfilters and de-interlaces the rows, and
 * SplitSamples moves alpha or tRNS transparency into a soft mask. Header supplies every row and
 * pixel size on both paths.
 */
#include "pdf/image/png_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"
#include "pdf/image/png_data_check.h"
#include "pdf/image/zlib_inflate.h"
#include "pdf/png_rows.h"

namespace pdf {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Upper bound for widths, heights and chunk lengths: the largest value a signed 32-bit integer
// holds.
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;

// One Adam7 pass: its first column and row, then the column and row steps between its pixels.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
// The seven Adam7 passes in file order; the first takes every eighth pixel of every eighth row,
// starting at (0, 0).
constexpr std::array<Pass, 7> kAdam7 = {{{0, 0, 8, 8},
                                         {4, 0, 8, 8},
                                         {0, 4, 4, 8},
                                         {2, 0, 4, 4},
                                         {0, 2, 2, 4},
                                         {1, 0, 2, 2},
                                         {0, 1, 1, 2}}};
// A non-interlaced image is handled as a single pass over every pixel, so DecodePixels sizes both
// cases with one loop.
constexpr Pass kWhole = {0, 0, 1, 1};

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colorType = 0;
    bool interlaced = false;
    // Samples per pixel: RGB gives 3, grey with alpha 2, RGBA 4; grey, palette and any other type
    // give 1.
    int channels() const {
        switch (colorType) {
            case 2:
                return 3;
            case 4:
                return 2;
            case 6:
                return 4;
            default:
                return 1;
        }
    }
    uint32_t bitsPerPixel() const { return uint32_t{depth} * static_cast<uint32_t>(channels()); }
    // Bytes in a row of `pixels` pixels, rounded up; 10 pixels of 2-bit grey is 20 bits, so 3
    // bytes.
    uint64_t rowBytes(uint64_t pixels) const { return (pixels * bitsPerPixel() + 7) / 8; }
};

// The bit depth and colour type pairs PNG allows; any other colour type is refused.
bool ValidDepth(uint8_t type, uint8_t depth) {
    switch (type) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// Counts the positions start, start+step, and so on below size; width 10 with start 4 and step 8
// gives (10-4+7)/8 = 1, while width 4 gives 0.
uint32_t PassExtent(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Undoes the row filters of one (sub-)image in place; rows are 1 + rowBytes long.
void Unfilter(uint8_t* data, uint64_t rows, uint64_t rowBytes, uint32_t bpp) {
    // Any filter type that UnfilterPngRows rejects becomes a format error.
    if (!UnfilterPngRows(data, rows, rowBytes, bpp, true))
        throw ImageFormatError("bad filter type");
}

// Reads a sample narrower than 8 bits at bit offset bitPos, counting from each byte's high bit. A
// sample never crosses a byte, because the depths that reach here (1, 2 and 4) divide 8.
uint32_t GetBits(const uint8_t* row, uint64_t bitPos, uint32_t bits) {
    return (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
}

// The value is ORed in, so the destination must start zeroed, as DecodePixels' interlaced output
// does.
void PutBits(uint8_t* row, uint64_t bitPos, uint32_t bits, uint32_t v) {
    row[bitPos / 8] |= static_cast<uint8_t>(v << (8 - bits - bitPos % 8));
}

// The whole image's unfiltered rows without filter bytes, de-interlaced when needed.
std::vector<uint8_t> DecodePixels(const Header& h, std::span<const uint8_t> idat) {
    // Bytes per complete pixel as the row filters use it, at least 1 for sub-byte depths; 16-bit
    // RGBA gives 8.
    const uint32_t bpp = std::max<uint32_t>(1, h.bitsPerPixel() / 8);
    std::vector<Pass> passes;
    if (h.interlaced) {
        passes.assign(kAdam7.begin(), kAdam7.end());
    } else {
        passes.push_back(kWhole);
    }
    // The total filtered size over all passes: each non-empty pass adds ph rows of one filter byte
    // plus its packed row. Passes that are empty in tiny images have no rows in the data.
    uint64_t expected = 0;
    for (const Pass& p : passes) {
        uint64_t pw = PassExtent(h.width, p.x0, p.dx), ph = PassExtent(h.height, p.y0, p.dy);
        if (pw && ph) expected += ph * (1 + h.rowBytes(pw));
    }
    // raw holds each pass's filtered rows back to back, filter byte first, in the order of
    // `passes`.
    std::vector<uint8_t> raw = InflateBounded(idat, expected);
    if (raw.size() < expected) throw ImageFormatError("image data shorter than the image");

    const uint64_t rowBytes = h.rowBytes(h.width);
    if (!h.interlaced) {
        Unfilter(raw.data(), h.height, rowBytes, bpp);
        std::vector<uint8_t> out(rowBytes * h.height);
        for (uint64_t y = 0; y < h.height; ++y) {
            // Each row's leading filter byte is dropped, so the source stride is rowBytes+1.
            std::memcpy(&out[y * rowBytes], &raw[y * (rowBytes + 1) + 1], rowBytes);
        }
        return out;
    }
    // Zero-filled because PutBits only ORs bits in.
    std::vector<uint8_t> out(rowBytes * h.height, 0);
    const uint32_t bits = h.bitsPerPixel();
    uint64_t at = 0;
    for (const Pass& p : passes) {
        uint64_t pw = PassExtent(h.width, p.x0, p.dx), ph = PassExtent(h.height, p.y0, p.dy);
        if (!pw || !ph) continue;
        uint64_t passRow = h.rowBytes(pw);
        Unfilter(&raw[at], ph, passRow, bpp);
        for (uint64_t py = 0; py < ph; ++py) {
            const uint8_t* src = &raw[at + py * (passRow + 1) + 1];
            // Row py of a pass lands on image row y0 + py*dy; row 1 of the third pass (y0 4, dy 8)
            // goes to image row 12.
            uint8_t* dst = &out[(p.y0 + py * p.dy) * rowBytes];
            for (uint64_t px = 0; px < pw; ++px) {
                uint64_t x = p.x0 + px * p.dx;
                if (bits >= 8) {
                    // Whole-byte pixels are copied as bits/8 bytes; 16-bit RGB copies 6 bytes per
                    // pixel.
                    std::memcpy(dst + x * (bits / 8), src + px * (bits / 8), bits / 8);
                } else {
                    PutBits(dst, x * bits, bits, GetBits(src, px * bits, bits));
                }
            }
        }
        // The next pass's data starts right after this pass's filtered rows.
        at += ph * (passRow + 1);
    }
    return out;
}

// Scales a 16-bit sample to 8 bits with rounding: 65535 gives 255, and 32768 gives
// (32768*255+32767)/65535 = 128.
uint8_t To8Bit(uint32_t v, uint32_t depth) {
    if (depth == 8) return static_cast<uint8_t>(v);
    return static_cast<uint8_t>((v * 255 + 32767) / 65535);
}

// tRNS contents after parsing: per-index alpha for palettes, or the key colour for grey and RGB.
// present is set only when the chunk fits the colour type.
struct Transparency {
    std::vector<uint8_t> paletteAlpha;  // colour type 3
    std::array<uint16_t, 3> key{};      // colour types 0 (first value) and 2
    bool present = false;
};

// Splits the colour samples from the alpha samples and works out the soft mask.
void SplitSamples(const Header& h, std::vector<uint8_t> pixels, const Transparency& trns,
                  ImageXObjectData& img) {
    const uint64_t n = uint64_t{h.width} * h.height;
    const uint32_t sampleBytes = h.depth / 8;  // 0 below 8 bits
    std::vector<uint8_t> mask;
    // Reads a big-endian 16-bit sample, or a single byte at depth 8.
    auto sample = [&](const uint8_t* p) -> uint32_t {
        return sampleBytes == 2 ? (uint32_t{p[0]} << 8) | p[1] : p[0];
    };
    if (h.colorType == 4 || h.colorType == 6) {
        // colour is the number of bytes of colour samples per pixel and pixel the whole pixel with
        // alpha; 8-bit RGBA gives 3 and 4.
        const uint32_t colour = static_cast<uint32_t>(h.channels() - 1) * sampleBytes;
        const uint32_t pixel = colour + sampleBytes;
        std::vector<uint8_t> samples(n * colour);
        mask.resize(n);
        for (uint64_t i = 0; i < n; ++i) {
            std::memcpy(&samples[i * colour], &pixels[i * pixel], colour);
            mask[i] = To8Bit(sample(&pixels[i * pixel + colour]), h.depth);
        }
        pixels = std::move(samples);
    } else if (trns.present) {
        // Every pixel starts fully opaque; only key matches or palette entries with lower alpha
        // change it.
        mask.assign(n, 255);
        const uint64_t rowBytes = h.rowBytes(h.width);
        for (uint64_t y = 0; y < h.height; ++y) {
            const uint8_t* row = &pixels[y * rowBytes];
            for (uint64_t x = 0; x < h.width; ++x) {
                uint8_t& m = mask[y * h.width + x];
                if (h.colorType == 2) {
                    const uint8_t* p = row + x * 3 * sampleBytes;
                    if (sample(p) == trns.key[0] && sample(p + sampleBytes) == trns.key[1] &&
                        sample(p + 2 * sampleBytes) == trns.key[2]) {
                        m = 0;
                    }
                    continue;
                }
                uint32_t v = h.depth >= 8 ? sample(row + x * sampleBytes)
                                          : GetBits(row, x * h.depth, h.depth);
                if (h.colorType == 0) {
                    if (v == trns.key[0]) m = 0;
                } else if (v < trns.paletteAlpha.size()) {
                    m = trns.paletteAlpha[v];
                }
            }
        }
    }
    // A mask that is all 255 is dropped, so transparency that affects no pixel produces no soft
    // mask.
    if (std::any_of(mask.begin(), mask.end(), [](uint8_t a) { return a != 255; })) {
        img.softMask = std::move(mask);
    }
    img.data = std::move(pixels);
}

// The total length of the IDAT chunks, counted before they are copied; only a guide.
size_t IdatBytes(std::span<const uint8_t> file) {
    uint64_t total = 0;
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
                                uint32_t{file[at + 2]} << 8 | file[at + 3];
        if (uint64_t{length} + 12 > file.size() - at) break;
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) total += length;
        at += uint64_t{length} + 12;
    }
    return static_cast<size_t>(total);
}

// The tRNS transparency as a colour-key mask ("Mask" array) when it can be one: keys within the
// sample range of 8 bits or fewer, and for a palette only fully clear or fully opaque entries, the
// clear ones in one run of indices. An empty mask when no pixel can be clear. False when it cannot
// be a key.
bool ColourKey(const Header& h, const Transparency& trns, std::vector<int>& mask) {
    mask.clear();
    if (!trns.present) return true;
    if (h.colorType == 3) {
        int first = -1, last = -1;
        for (size_t i = 0; i < trns.paletteAlpha.size(); ++i) {
            const uint8_t a = trns.paletteAlpha[i];
            if (a == 255) continue;
            // A partly transparent entry, or a clear entry separated from the previous clear one
            // by an opaque entry, cannot be expressed as one index range.
            if (a != 0 || (last >= 0 && static_cast<size_t>(last) + 1 != i)) return false;
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
        // Alpha values 255, 0, 0, 255 give the range [1, 2]; palette entries beyond the tRNS data
        // count as opaque.
        if (first >= 0) mask = {first, last};
        return true;
    }
    // Viewers disagree on 16-bit keys (some compare only the high byte): a soft mask then.
    if (h.depth == 16) return false;
    // The largest sample value at this depth; 4-bit grey gives 15.
    const uint32_t top = (1u << h.depth) - 1;
    const int keys = h.colorType == 2 ? 3 : 1;
    for (int i = 0; i < keys; ++i) {
        if (trns.key[static_cast<size_t>(i)] > top) {  // no pixel can match
            mask.clear();
            return true;
        }
        // Each key becomes a [min, max] pair with min equal to max, giving 2 entries for grey and
        // 6 for RGB.
        mask.push_back(trns.key[static_cast<size_t>(i)]);
        mask.push_back(trns.key[static_cast<size_t>(i)]);
    }
    return true;
}

// A PDF reader undoes PNG row filters itself (predictor 15), so rows without alpha samples to
// split off and without interlacing are embedded as the file holds them, after a check.
bool EmbedAsStored(const Header& h, std::vector<uint8_t>& idat, const Transparency& trns,
                   ImageXObjectData& img) {
    // Alpha samples must be split off and interlaced rows reordered, so these cases take the
    // decoding path.
    if (h.interlaced || h.colorType == 4 || h.colorType == 6) return false;
    std::vector<int> mask;
    if (!ColourKey(h, trns, mask)) return false;
    // A failed check raises and ends the read; there is no retry through DecodePixels.
    CheckPngRowData(idat, h.height, h.rowBytes(h.width));
    img.data = std::move(idat);
    img.filter = "FlateDecode";
    img.flate = FlatePolicy::Never;
    // Predictor 15 tells the reader that each row starts with its own PNG filter byte. Colors,
    // BitsPerComponent and Columns carry the IHDR values, so the reader's row size matches the
    // stored rows.
    img.decodeParms = {{"Predictor", "15"},
                       {"Colors", std::to_string(h.channels())},
                       {"BitsPerComponent", std::to_string(h.depth)},
                       {"Columns", std::to_string(h.width)}};
    // An empty mask stands for no colour key.
    img.colorKeyMask = std::move(mask);
    return true;
}

}  // namespace

ImageResult TPNGReader::Read(std::span<const uint8_t> file) const {
    return GuardImageRead("PNG", [&] {
        ByteReader in(file, ByteOrder::BigEndian);
        if (std::memcmp(in.bytes(8).data(), kSignature, 8) != 0) {
            throw ImageFormatError("no PNG signature");
        }
        Header h;
        std::vector<uint8_t> idat, palette;
        Transparency trns;
        std::span<const uint8_t> trnsData;
        bool haveTrns = false;
        uint32_t physX = 0, physY = 0;
        uint8_t physUnit = 0;
        bool havePhys = false;
        bool first = true;
        idat.reserve(IdatBytes(file));  // one allocation: no doubling of a large buffer
        // Each chunk needs at least its length and type (8 bytes). A chunk whose data and CRC do
        // not fit ends the walk as if the file ended there, and whatever was read so far is kept.
        while (in.remaining() >= 8) {
            uint32_t length = in.u32();
            auto type = in.bytes(4);
            if (length > kMaxDimension || !in.has(uint64_t{length} + 4)) break;  // short read
            auto data = in.bytes(length);
            in.skip(4);  // CRC
            auto is = [&](const char* t) { return std::memcmp(type.data(), t, 4) == 0; };
            // The first chunk must be IHDR with at least 13 bytes, since every later step depends
            // on its fields.
            if (first) {
                if (!is("IHDR") || length < 13) throw ImageFormatError("no IHDR chunk");
                ByteReader r(data, ByteOrder::BigEndian);
                h.width = r.u32();
                h.height = r.u32();
                h.depth = r.u8();
                h.colorType = r.u8();
                uint8_t compression = r.u8(), filter = r.u8(), interlace = r.u8();
                if (h.width > kMaxDimension || h.height > kMaxDimension) {
                    throw ImageFormatError("bad image size");
                }
                if (!ValidDepth(h.colorType, h.depth)) {
                    throw ImageFormatError("illegal bit depth and colour type");
                }
                if (compression != 0 || filter != 0 || interlace > 1) {
                    throw ImageFormatError("unknown compression, filter or interlace method");
                }
                h.interlaced = interlace == 1;
                CheckImageSize(h.width, h.height, limits_);
                first = false;
            } else if (is("IEND")) {
                break;
            } else if (is("IDAT")) {
                idat.insert(idat.end(), data.begin(), data.end());
            } else if (is("PLTE")) {
                // A palette holds 1 to 256 entries of 3 bytes each; for other colour types the
                // PLTE is kept unchecked.
                if (h.colorType == 3 && (length == 0 || length % 3 != 0 || length > 768)) {
                    throw ImageFormatError("bad palette");
                }
                palette.assign(data.begin(), data.end());
            } else if (is("tRNS")) {
                // Only the last tRNS chunk counts; it is parsed after the loop.
                trnsData = data;
                haveTrns = true;
            } else if (is("pHYs") && length >= 9) {
                ByteReader r(data, ByteOrder::BigEndian);
                physX = r.u32();
                physY = r.u32();
                physUnit = r.u8();
                havePhys = true;
            }
        }
        if (first) throw ImageFormatError("no IHDR chunk");
        if (h.colorType == 3 && palette.empty())
            throw ImageFormatError("palette image without PLTE");
        if (idat.empty()) throw ImageFormatError("no image data");
        // A tRNS too short for its colour type, or one given for types 4 and 6, is ignored.
        if (haveTrns) {
            ByteReader r(trnsData, ByteOrder::BigEndian);
            if (h.colorType == 3) {
                trns.paletteAlpha.assign(trnsData.begin(), trnsData.end());
                trns.present = true;
            } else if (h.colorType == 0 && trnsData.size() >= 2) {
                trns.key[0] = r.u16();
                trns.present = true;
            } else if (h.colorType == 2 && trnsData.size() >= 6) {
                trns.key = {r.u16(), r.u16(), r.u16()};
                trns.present = true;
            }
        }

        ImageXObjectData img;
        img.kind = ImageKind::Png;
        img.width = h.width;
        img.height = h.height;
        img.bitsPerComponent = h.depth;
        img.flate = FlatePolicy::Always;
        switch (h.colorType) {
            case 0:
            case 4:
                img.colorSpace = ImageColorSpace::DeviceGray;
                break;
            case 3:
                img.colorSpace = ImageColorSpace::Indexed;
                img.palette = palette;
                break;
            default:
                img.colorSpace = ImageColorSpace::DeviceRGB;
                break;
        }
        // The stored path sets its own filter, parameters and flate policy; only the decoded path
        // sets predictRows.
        if (!EmbedAsStored(h, idat, trns, img)) {
            SplitSamples(h, DecodePixels(h, idat), trns, img);
            img.predictRows = true;
        }

        // Both directions default to 96 when pHYs is missing or holds a zero value.
        img.resolutionUnits = 2;
        img.horizontalResolution = img.verticalResolution = 96;
        if (havePhys && physX != 0 && physY != 0) {
            if (physUnit == 1) {
                // Pixels per metre become pixels per inch: 3780 * 254 / 10000 = 96.
                img.horizontalResolution = static_cast<int32_t>(uint64_t{physX} * 254 / 10000);
                img.verticalResolution = static_cast<int32_t>(uint64_t{physY} * 254 / 10000);
            } else {
                // Without the metre unit, pHYs gives only an aspect ratio, so the horizontal value
                // stays 96 and the vertical one is scaled from it; x 2 and y 3 give 144. The
                // result is capped to the int32 range.
                img.verticalResolution = static_cast<int32_t>(
                    std::min<uint64_t>(uint64_t{physY} * 96 / physX, 0x7FFFFFFF));
            }
        }
        return ImageResult::Success(std::move(img));
    });
}

}  // namespace pdf
