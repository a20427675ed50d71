// An image's input/output parameters: what the file said on loading, what a save will write.
#pragma once

#include "imaging/type_codes.h"

namespace picadex::imaging {

// TIFF compressions in the order of the program's compression list (index = stored value).
enum class TiffCompression : int {
    None = 0,
    Ccitt1D = 1,
    G3Fax1D = 2,
    G3Fax2D = 3,
    G4Fax = 4,
    Lzw = 5,
    OldJpeg = 6,
    Jpeg = 7,
    PackBits = 8,
    Zip = 9,
    Deflate = 10,
};

// Used when a JPEG is written and no quality was read or chosen.
inline constexpr int kDefaultJpegQuality = 85;

struct ImageParams {
    int FileType = kTypeNone;  // type code of the file the image came from
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;  // 1 grey or palette, 2 grey+alpha, 3 RGB, 4 RGB+alpha or CMYK
    double DpiX = 0;          // 0 when the file states no resolution
    double DpiY = 0;
    int JpegQuality = 0;  // the file's own, estimated, for JPEG files; 0 when none
    TiffCompression Compression = TiffCompression::None;  // the file's, for TIFF files
    // How the pixels stand against the upright picture, 1 to 8 as the Exif tag numbers them;
    // 1 when the file states none.
    int Orientation = 1;
};

}  // namespace picadex::imaging
