/*
 * Maps a decoded bitmap onto image XObject data: the pixel format picks the device colour space,
 * and the samples and soft mask are moved over unchanged. Bilevel images get 1 bit per component,
 * while the other formats leave bitsPerComponent at its default.
 */
#include "pdf/image/decoded_bitmap.h"

#include <utility>

namespace pdf {

ImageXObjectData ConvertBitmap(DecodedBitmap bitmap, ImageKind kind, FlatePolicy flate) {
    ImageXObjectData img;
    img.kind = kind;
    img.width = bitmap.width;
    img.height = bitmap.height;
    img.flate = flate;
    switch (bitmap.format) {
        case DecodedBitmap::Format::Bilevel:
            img.colorSpace = ImageColorSpace::DeviceGray;
            img.bitsPerComponent = 1;
            // Decode [0 1] keeps a zero bit black; [1 0] inverts it, so that a zero bit shows
            // white.
            img.decode = bitmap.zeroIsBlack ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
            break;
        case DecodedBitmap::Format::Gray8:
            img.colorSpace = ImageColorSpace::DeviceGray;
            break;
        case DecodedBitmap::Format::Rgb24:
            img.colorSpace = ImageColorSpace::DeviceRGB;
            break;
        case DecodedBitmap::Format::Cmyk32:
            img.colorSpace = ImageColorSpace::DeviceCMYK;
            break;
    }
    img.data = std::move(bitmap.samples);
    img.softMask = std::move(bitmap.softMask);
    return img;
}

}  // namespace pdf
