/*
 * Reads the bits per sample, samples per pixel and compression of one page of a TIFF held in
 * memory, through a libtiff handle over those bytes. The compression tag is turned into the
 * program's own enum, and the handle closes itself on return.
 */
#include "imaging/internal/tiff_tags.h"

#include "imaging/internal/tiff_open.h"

namespace picadex::imaging::internal {

// Tag values not listed here, including the uncompressed one, all come back as None. Value 3 with
// t4Options 5 has bit 0 set and gives G3Fax2D; with 4 it gives G3Fax1D.
TiffCompression TiffCompressionFromTag(uint32_t value, uint32_t t4Options) {
    switch (value) {
        case 2:
            return TiffCompression::Ccitt1D;
        case 3:
            return (t4Options & 1) ? TiffCompression::G3Fax2D : TiffCompression::G3Fax1D;
        case 4:
            return TiffCompression::G4Fax;
        case 5:
            return TiffCompression::Lzw;
        case 6:
            return TiffCompression::OldJpeg;
        case 7:
            return TiffCompression::Jpeg;
        case 8:
            return TiffCompression::Zip;
        case 32773:
            return TiffCompression::PackBits;
        case 32946:
            return TiffCompression::Deflate;
        default:
            return TiffCompression::None;
    }
}

std::optional<TiffPageTags> ReadTiffPageTags(std::span<const uint8_t> file, int page) {
    if (page < 0) return std::nullopt;
    std::string lastError;
    const TiffHandle tiff = OpenTiffBytes(file, lastError);
    // TIFFSetDirectory fails for a page past the last directory, so page 3 of a two-page file
    // gives nullopt.
    if (!tiff || !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page))) return std::nullopt;
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    uint32_t t4Options = 0;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    // The Group 3 options exist only while the Group 3 codec is the page's.
    if (compression == COMPRESSION_CCITTFAX3) {
        TIFFGetField(tiff.get(), TIFFTAG_GROUP3OPTIONS, &t4Options);
    }
    TiffPageTags tags;
    tags.BitsPerSample = bits;
    tags.SamplesPerPixel = samples;
    tags.Compression = TiffCompressionFromTag(compression, t4Options);
    return tags;
}

}  // namespace picadex::imaging::internal
