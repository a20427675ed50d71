/*
 * Maps type codes to the image library's coder names and builds the ImageParams of one decoded
 * page. ReadParams first takes resolution, depth, sample count, JPEG quality and orientation from
 * the decoded image. For PNG and TIFF it then replaces depth and sample count with what the file
 * states, from the IHDR bytes or from the page's tags. Resolutions become dots per inch, with 0
 * meaning unknown.
 */
#include "imaging/internal/image_attributes.h"

#include <algorithm>
#include <cmath>

#include "imaging/internal/tiff_tags.h"
#include "imaging/type_codes.h"

namespace picadex::imaging::internal {

std::string CoderFor(int typeCode) {
    switch (typeCode) {
        case kTypeTiff:
            return "TIFF";
        case kTypeGif:
            return "GIF";
        case kTypeJpeg:
            return "JPEG";
        case kTypePcx:
            return "PCX";
        case kTypeBmp:
            return "BMP";
        case kTypeIco:
            return "ICO";
        case kTypeCur:
            return "CUR";
        case kTypePng:
            return "PNG";
        case kTypeWmf:
            return "WMF";
        case kTypeTga:
            return "TGA";
        case kTypeDcx:
            return "DCX";
        case kTypePsd:
            return "PSD";
        case kTypePnm:
            return "PNM";
        case kTypeWbmp:
            return "WBMP";
        case kTypeJp2:
            return "JP2";
        case kTypeJ2k:
            return "J2K";
        case kTypeDicom:
            return "DCM";
        case kTypeWebp:
            return "WEBP";
        default:
            return {};  // EMF has no decoder here
    }
}

namespace {

// Pixels per centimetre are multiplied by 2.54 and rounded to hundredths: 118.11 gives
// round(29999.94) / 100 = 300. Non-positive or non-finite values and undefined units give 0.
double ToDpi(double value, Magick::ResolutionType units) {
    if (!std::isfinite(value) || value <= 0) return 0;
    // Metric files store a rounded pixels-per-centimetre (or per-metre) value: 300 dpi comes
    // back as 299.9994. Hundredths of a dpi are plenty.
    if (units == Magick::PixelsPerCentimeterResolution) return std::round(value * 254) / 100;
    if (units == Magick::PixelsPerInchResolution) return value;
    return 0;  // an aspect ratio only
}

}  // namespace

ImageParams ReadParams(const Magick::Image& image, int typeCode, std::span<const uint8_t> file,
                       int page) {
    ImageParams p;
    p.FileType = typeCode;
    const Magick::ResolutionType units = image.resolutionUnits();
    p.DpiX = ToDpi(image.xResolution(), units);
    p.DpiY = ToDpi(image.yResolution(), units);
    // A reported depth above 16 is stored as 16, and a depth of 0 as 1.
    p.BitsPerSample = static_cast<int>(std::clamp<size_t>(image.depth(), 1, 16));
    const bool alpha = image.matte();
    const auto space = image.colorSpace();
    // Grey and CMYK are tested before the palette class, so a grey palette image still counts 1 or
    // 2 samples.
    if (space == Magick::GRAYColorspace) {
        p.SamplesPerPixel = alpha ? 2 : 1;
    } else if (space == Magick::CMYKColorspace) {
        p.SamplesPerPixel = alpha ? 5 : 4;
    } else if (image.classType() == Magick::PseudoClass) {
        p.SamplesPerPixel = 1;  // palette indexes
    } else {
        p.SamplesPerPixel = alpha ? 4 : 3;
    }
    if (typeCode == kTypeJpeg) p.JpegQuality = static_cast<int>(image.quality());
    const int orientation = static_cast<int>(image.orientation());
    // Values outside 1 to 8, such as an undefined 0, become 1.
    p.Orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    // Byte 24 is the IHDR bit depth and byte 25 the colour type (0 grey, 2 RGB, 3 palette, 4 grey
    // with alpha, 6 RGBA). Any other colour type keeps the count found above.
    if (typeCode == kTypePng && file.size() >= 26 && file[12] == 'I' && file[13] == 'H') {
        // The decoder widens low bit depths; IHDR says what the file holds.
        p.BitsPerSample = file[24];
        switch (file[25]) {
            case 0:
                p.SamplesPerPixel = 1;
                break;
            case 2:
                p.SamplesPerPixel = 3;
                break;
            case 3:
                p.SamplesPerPixel = 1;
                break;
            case 4:
                p.SamplesPerPixel = 2;
                break;
            case 6:
                p.SamplesPerPixel = 4;
                break;
            default:
                break;
        }
    }
    if (typeCode == kTypeTiff) {
        // When the page's tags cannot be read, the decoded values stay and Compression keeps the
        // ImageParams value.
        if (auto tags = ReadTiffPageTags(file, page)) {
            p.BitsPerSample = tags->BitsPerSample;
            p.SamplesPerPixel = tags->SamplesPerPixel;
            p.Compression = tags->Compression;
        }
    }
    return p;
}

}  // namespace picadex::imaging::internal
