// Turns one TIFF page into samples or pass-through data.
#include <algorithm>
#include <cstring>

#include "pdf/image/decoded_bitmap.h"
#include "pdf/image/image_error.h"
#include "pdf/image/image_limits.h"
#include "pdf/image/lzw_decompressor.h"
#include "pdf/image/packbits.h"
#include "pdf/image/tiff_reader.h"
#include "pdf/image/zlib_inflate.h"

namespace pdf {
namespace {

// Reverses the bit order within a byte by swapping nibbles, then pairs, then single bits; 0x01
// becomes 0x80.
uint8_t ReverseBits(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// The number of strips needed to cover the height, rounded up; height 100 at 30 rows per strip
// gives 4. rowsPerStrip must be above zero.
uint64_t StripCount(const TTIFFPage& p) {
    return (uint64_t{p.height} + p.rowsPerStrip - 1) / p.rowsPerStrip;
}

// The rows held by strip `strip`; for 100 rows at 30 per strip they are 30, 30, 30 and 10.
uint32_t StripRows(const TTIFFPage& p, uint64_t strip) {
    return static_cast<uint32_t>(
        std::min<uint64_t>(p.rowsPerStrip, p.height - strip * p.rowsPerStrip));
}

// The length in bytes of a packed row with all samples of a pixel interleaved, rounded up; 10
// pixels of 1 bit give 2.
uint64_t RowBytes(const TTIFFPage& p) {
    return (uint64_t{p.width} * p.bitsPerSample * p.samplesPerPixel + 7) / 8;
}

ImageXObjectData BaseImage(const TTIFFPage& p) {
    ImageXObjectData img;
    img.kind = ImageKind::Tiff;
    img.width = p.width;
    img.height = p.height;
    img.horizontalResolution = p.xResolution;
    img.verticalResolution = p.yResolution;
    img.resolutionUnits = 2;
    return img;
}

// K is -1 for Group 4, 1 for Group 3 with 2-D coding (bit 0 of the Group 3 options) and 0
// otherwise. BlackIs1 is added only for min-is-black pages.
std::vector<DecodeParam> CcittParams(const TTIFFPage& p, uint32_t rows) {
    const char* k = p.compression == TiffCompression::CcittG4 ? "-1"
                    : (p.group3Options & 1)                   ? "1"
                                                              : "0";
    std::vector<DecodeParam> params = {
        {"K", k}, {"Columns", std::to_string(p.width)}, {"Rows", std::to_string(rows)}};
    if (p.minIsBlack) params.push_back({"BlackIs1", "true"});
    return params;
}

ImageXObjectData CcittPage(const TTIFFPage& p) {
    if (p.samplesPerPixel != 1 || p.bitsPerSample != 1) {
        throw ImageFormatError("fax page with more than one bit per pixel");
    }
    const uint64_t strips = StripCount(p);
    if (p.strips.size() < strips) throw ImageFormatError("missing strips");
    ImageXObjectData img = BaseImage(p);
    img.colorSpace = ImageColorSpace::DeviceGray;
    img.bitsPerComponent = 1;
    img.filter = "CCITTFaxDecode";
    img.flate = FlatePolicy::Never;
    // Copies one strip, reversing each byte when fill order 2 stores bits lowest first, because
    // the PDF fax filter reads bits highest first.
    auto bytesOf = [&](size_t i) {
        std::vector<uint8_t> data(p.strips[i].begin(), p.strips[i].end());
        if (p.fillOrder == 2) {
            for (uint8_t& b : data) b = ReverseBits(b);
        }
        return data;
    };
    // A single strip becomes the image data; with several strips each is kept apart, with its own
    // row count in its parameters.
    if (strips == 1) {
        img.decodeParms = CcittParams(p, p.height);
        img.data = bytesOf(0);
        return img;
    }
    for (size_t i = 0; i < strips; ++i) {
        const uint32_t rows = StripRows(p, i);
        img.strips.push_back({rows, CcittParams(p, rows), bytesOf(i)});
    }
    return img;
}

bool IsGray(const TTIFFPage& p) {
    return p.photometric == 0 || p.photometric == 1;
}

// A PackBits page the PDF run-length filter can read unchanged, in a colour space PDF has.
bool CanPassPackBits(const TTIFFPage& p) {
    const uint32_t b = p.bitsPerSample;
    // These are the layouts a PDF image shows directly: grey of 1 to 16 bits, RGB of 8 or 16 bits,
    // and CMYK of 8 bits.
    bool layout = (p.samplesPerPixel == 1 && IsGray(p) &&
                   (b == 1 || b == 2 || b == 4 || b == 8 || b == 16)) ||
                  (p.samplesPerPixel == 3 && p.photometric == 2 && (b == 8 || b == 16)) ||
                  (p.samplesPerPixel == 4 && p.photometric == 5 && b == 8);
    // A predictor would have to be undone after decoding, and every strip the page needs must be
    // present.
    if (!layout || p.predictor != 1 || p.mixedBitsPerSample || p.strips.size() < StripCount(p)) {
        return false;
    }
    for (uint64_t i = 0; i < StripCount(p); ++i) {
        // Each strip must decode to exactly its rows' bytes (30 rows of 100 bytes is 3000), so the
        // joined strips form the page with no gap or overlap.
        if (!IsPassThroughPackBits(p.strips[i], StripRows(p, i) * RowBytes(p))) return false;
    }
    return true;
}

ImageXObjectData PackBitsPage(const TTIFFPage& p) {
    ImageXObjectData img = BaseImage(p);
    img.colorSpace = p.photometric == 2   ? ImageColorSpace::DeviceRGB
                     : p.photometric == 5 ? ImageColorSpace::DeviceCMYK
                                          : ImageColorSpace::DeviceGray;
    img.bitsPerComponent = static_cast<int>(p.bitsPerSample);
    img.filter = "RunLengthDecode";
    img.flate = FlatePolicy::Always;
    // Photometric 0 stores white as zero, so a Decode array of [1 0] inverts the grey.
    if (p.photometric == 0) img.decode = {1, 0};
    for (uint64_t i = 0; i < StripCount(p); ++i) {
        // Strips are joined byte for byte, which works because each one ends exactly on a run
        // boundary, as CanPassPackBits checked.
        img.data.insert(img.data.end(), p.strips[i].begin(), p.strips[i].end());
    }
    return img;
}

enum class Layout { Bilevel, Gray, Palette, Rgb, Cmyk };

Layout SampleLayout(const TTIFFPage& p) {
    const uint32_t b = p.bitsPerSample, s = p.samplesPerPixel;
    // Planar data (config 2) keeps each sample in its own plane, which the interleaved reading
    // below cannot walk.
    if (p.planarConfig == 2 && s > 1) throw ImageFormatError("separate sample planes");
    if (p.mixedBitsPerSample) throw ImageFormatError("samples of different sizes");
    // Colour plus a few extra (alpha) samples; more is no layout we read.
    if (s == 0 || s > 8) throw ImageFormatError("unsupported samples per pixel");
    if (IsGray(p) && s == 1 && b == 1) return Layout::Bilevel;
    // Grey of 2 to 16 bits, with at most one extra sample, and that extra sample only at 8 or 16
    // bits.
    if (IsGray(p) && s <= 2 && (b == 2 || b == 4 || b == 8 || b == 16) && (s == 1 || b >= 8)) {
        return Layout::Gray;
    }
    if (p.photometric == 3 && s == 1 && (b == 1 || b == 2 || b == 4 || b == 8)) {
        // The colour map holds three tables of 2^b entries, red, then green, then blue; 4 bits
        // need 48 values.
        if (p.colorMap.size() < 3 * (size_t{1} << b)) throw ImageFormatError("bad colour map");
        return Layout::Palette;
    }
    // Samples beyond the colour channels stay in the stride, and ToBitmap drops them.
    if (p.photometric == 2 && s >= 3 && (b == 8 || b == 16)) return Layout::Rgb;
    if (p.photometric == 5 && s >= 4 && b == 8) return Layout::Cmyk;
    throw ImageFormatError("unsupported sample layout");
}

// Undoes TIFF horizontal differencing row by row: from the second pixel on, each sample adds the
// same sample of the pixel before it, modulo 2^bits. In an 8-bit, one-sample row, 10 and 5 become
// 10 and 15.
void UndoPredictor(const TTIFFPage& p, uint8_t* data, uint64_t rows, uint64_t rowBytes) {
    const uint32_t s = p.samplesPerPixel;
    for (uint64_t y = 0; y < rows; ++y) {
        uint8_t* row = data + y * rowBytes;
        if (p.bitsPerSample == 8) {
            for (uint64_t i = s; i < uint64_t{p.width} * s; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + row[i - s]);
            }
        } else {
            // 16-bit samples are read and written back in the file's byte order.
            auto get = [&](uint64_t i) -> uint16_t {
                return p.bigEndian ? static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1])
                                   : static_cast<uint16_t>(row[2 * i + 1] << 8 | row[2 * i]);
            };
            for (uint64_t i = s; i < uint64_t{p.width} * s; ++i) {
                auto v = static_cast<uint16_t>(get(i) + get(i - s));
                row[2 * i + (p.bigEndian ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
                row[2 * i + (p.bigEndian ? 1 : 0)] = static_cast<uint8_t>(v);
            }
        }
    }
}

// The most bytes of rows one byte of a strip can give in the page's compression.
uint64_t MaxExpansion(TiffCompression c) {
    switch (c) {
        case TiffCompression::Lzw:
            return kMaxLzwExpansion;
        case TiffCompression::Deflate:
            return kMaxDeflateExpansion;
        case TiffCompression::PackBits:
            return kMaxPackBitsExpansion;
        default:
            return 1;
    }
}

// Refuses a page whose strips cannot give its rows even at the compression's best ratio, before
// the page is allocated: a few bytes must not buy a buffer of the size the header claims. Short
// strips are still padded when the shortfall is small.
void CheckStripsCanFillPage(const TTIFFPage& p, const ImageLimits& limits) {
    // Rows of 1000 bytes in one 100-row strip need 100000 bytes; an uncompressed strip of 60000
    // bytes leaves a shortfall of 40000, which is refused if it exceeds maxTiffPaddingBytes.
    const uint64_t rowBytes = RowBytes(p), ratio = MaxExpansion(p.compression);
    uint64_t shortfall = 0;
    for (uint64_t i = 0; i < StripCount(p); ++i) {
        const uint64_t expected = uint64_t{StripRows(p, i)} * rowBytes;
        // Strips the page needs but the file lacks count as wholly short.
        const uint64_t available = i < p.strips.size() ? p.strips[i].size() * ratio : 0;
        if (available < expected) shortfall += expected - available;
    }
    if (shortfall > limits.maxTiffPaddingBytes) {
        throw ImageFormatError(ratio == 1 ? "strips too short for the page size"
                                          : "compressed strips too short for the page size");
    }
}

// The page's rows, uncompressed; short or missing strips are padded with FF bytes.
std::vector<uint8_t> DecodeStrips(const TTIFFPage& p) {
    if (p.predictor == 2 && p.bitsPerSample != 8 && p.bitsPerSample != 16) {
        throw ImageFormatError("predictor on samples other than 8 or 16 bits");
    }
    if (p.predictor != 1 && p.predictor != 2) throw ImageFormatError("unsupported predictor");
    const uint64_t rowBytes = RowBytes(p);
    // Prefilled with FF, so missing strips and short decodes leave FF bytes where their rows would
    // be.
    std::vector<uint8_t> out(rowBytes * p.height, 0xFF);
    // Strips beyond those the height needs are ignored.
    const uint64_t strips = std::min<uint64_t>(StripCount(p), p.strips.size());
    for (uint64_t i = 0; i < strips; ++i) {
        const uint64_t expected = uint64_t{StripRows(p, i)} * rowBytes;
        std::span<const uint8_t> src = p.strips[i];
        std::vector<uint8_t> decoded;
        switch (p.compression) {
            case TiffCompression::Lzw:
                // Each decoder is capped at the strip's expected bytes, so one strip cannot write
                // into the next strip's rows.
                decoded = TPDFLZWDecompressor(TPDFLZWDecompressor::Tiff()).Decode(src, expected);
                src = decoded;
                break;
            case TiffCompression::PackBits:
                decoded = DecodePackBits(src, expected);
                src = decoded;
                break;
            case TiffCompression::Deflate:
                decoded = InflateBounded(src, expected);
                src = decoded;
                break;
            // Uncompressed strips are used as stored and cut to their expected length below.
            default:
                break;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(src.size(), expected));
        // Strip i starts at row i*rowsPerStrip, so a short strip leaves FF padding after its own
        // data.
        uint8_t* dst = &out[i * p.rowsPerStrip * rowBytes];
        std::memcpy(dst, src.data(), n);
        // Only whole rows are unpredicted; a partly filled last row keeps its raw bytes.
        if (p.predictor == 2) UndoPredictor(p, dst, n / rowBytes, rowBytes);
    }
    return out;
}

// Converts the decoded rows to a DecodedBitmap. Bilevel rows are handed over unchanged; every
// other layout becomes 8 bits per channel, with 1 channel for grey, 3 for RGB and palettes and 4
// for CMYK, and any extra samples are dropped.
DecodedBitmap ToBitmap(const TTIFFPage& p, Layout layout, std::vector<uint8_t> raw) {
    DecodedBitmap bm;
    bm.width = p.width;
    bm.height = p.height;
    if (layout == Layout::Bilevel) {
        bm.format = DecodedBitmap::Format::Bilevel;
        bm.zeroIsBlack = p.minIsBlack;
        bm.samples = std::move(raw);
        return bm;
    }
    const uint64_t rowBytes = RowBytes(p);
    const uint32_t bits = p.bitsPerSample, spp = p.samplesPerPixel;
    // Sample c of pixel x in row y, scaled to 8 bits.
    auto sample = [&](const uint8_t* row, uint64_t x, uint32_t c) -> uint32_t {
        const uint64_t i = x * spp + c;
        if (bits == 16) {
            uint32_t v = p.bigEndian ? (row[2 * i] << 8 | row[2 * i + 1])
                                     : (row[2 * i + 1] << 8 | row[2 * i]);
            return (v * 255 + 32767) / 65535;
        }
        if (bits == 8) return row[i];
        // A sub-byte sample sits at bit i*bits counting from the high bit; for 4 bits, sample 3 is
        // the low nibble of byte 1.
        uint32_t v = (row[i * bits / 8] >> (8 - bits - i * bits % 8)) & ((1u << bits) - 1);
        // Palette indices stay unscaled, while other values are stretched to 0..255; a 4-bit 10
        // gives 10*255/15 = 170.
        return layout == Layout::Palette ? v : v * 255 / ((1u << bits) - 1);
    };
    const uint32_t channels = layout == Layout::Gray ? 1 : layout == Layout::Cmyk ? 4 : 3;
    bm.format = layout == Layout::Gray   ? DecodedBitmap::Format::Gray8
                : layout == Layout::Cmyk ? DecodedBitmap::Format::Cmyk32
                                         : DecodedBitmap::Format::Rgb24;
    // With whole-byte samples a pixel never grows (its channels are among its samples), so the
    // pixels are converted in place, front to back, instead of into a second page-sized buffer.
    const bool inPlace = bits >= 8 && layout != Layout::Palette;
    std::vector<uint8_t> separate;
    if (!inPlace) separate.resize(size_t{p.width} * p.height * channels);
    uint8_t* const out = inPlace ? raw.data() : separate.data();
    // The size of each colour-map table; for non-palette layouts it is 1 and goes unused.
    const size_t entries = size_t{1} << (layout == Layout::Palette ? bits : 0);
    for (uint64_t y = 0; y < p.height; ++y) {
        const uint8_t* row = &raw[y * rowBytes];
        uint8_t* dst = out + y * p.width * channels;
        for (uint64_t x = 0; x < p.width; ++x) {
            uint8_t px[4];
            if (layout == Layout::Palette) {
                const uint32_t index = sample(row, x, 0);
                for (uint32_t c = 0; c < 3; ++c) {
                    // Colour map values are 16-bit and are scaled down with the same rounding as
                    // 16-bit samples.
                    uint32_t v = p.colorMap[c * entries + index];
                    px[c] = static_cast<uint8_t>((v * 255 + 32767) / 65535);
                }
            } else {
                for (uint32_t c = 0; c < channels; ++c) {
                    uint32_t v = sample(row, x, c);
                    // Gray output is min-is-black, so min-is-white samples are inverted and 0
                    // becomes 255.
                    if (layout == Layout::Gray && !p.minIsBlack) v = 255 - v;
                    px[c] = static_cast<uint8_t>(v);
                }
            }
            // px holds the whole converted pixel before any byte is written, so in-place output
            // never overwrites samples of this pixel that are still to be read.
            std::memcpy(dst + x * channels, px, channels);
        }
    }
    if (inPlace) {
        // The converted pixels sit at the front of raw, so cutting it to their size leaves exactly
        // the bitmap.
        raw.resize(size_t{p.width} * p.height * channels);
        bm.samples = std::move(raw);
    } else {
        bm.samples = std::move(separate);
    }
    return bm;
}

}  // namespace

ImageXObjectData ConvertTiffPage(const TTIFFPage& page, const ImageLimits& limits) {
    CheckImageSize(page.width, page.height, limits);
    if (page.tiled) throw ImageFormatError("tiled pages are not supported");
    if (page.strips.empty()) throw ImageFormatError("page without strips");
    switch (page.compression) {
        case TiffCompression::CcittG3:
        case TiffCompression::CcittG4:
            return CcittPage(page);
        case TiffCompression::Unsupported:
            throw ImageFormatError("unsupported compression");
        case TiffCompression::PackBits:
            // PackBits that cannot pass through unchanged is decoded like the other compressions.
            if (CanPassPackBits(page)) return PackBitsPage(page);
            break;
        default:
            break;
    }
    const Layout layout = SampleLayout(page);
    // Checked before DecodeStrips allocates the full page buffer.
    CheckStripsCanFillPage(page, limits);
    DecodedBitmap bitmap = ToBitmap(page, layout, DecodeStrips(page));
    ImageXObjectData img =
        ConvertBitmap(std::move(bitmap), ImageKind::Tiff, FlatePolicy::WhenCompressing);
    // The page's resolution is set again after the conversion.
    img.horizontalResolution = page.xResolution;
    img.verticalResolution = page.yResolution;
    img.resolutionUnits = 2;
    return img;
}

}  // namespace pdf
