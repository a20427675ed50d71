#include "pdf/image/jpeg_reader.h"

#include <cstring>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"
#include "pdf/image/jpeg_damage.h"
#include "pdf/image/jpeg_structure.h"

namespace pdf {
namespace {

bool IsStandalone(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

bool IsUnsupportedFrame(uint8_t marker) {
    // Lossless, hierarchical and arithmetic-coded frames have no DCTDecode equivalent.
    return marker == 0xC3 || (marker >= 0xC5 && marker <= 0xC7) ||
           (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF);
}

// The payload of a segment whose 2-byte length field is next.
std::span<const uint8_t> SegmentPayload(ByteReader& in) {
    uint16_t length = in.u16();
    if (length < 2) throw ImageFormatError("segment length below 2");
    return in.bytes(length - 2u);
}

bool StartsWith(std::span<const uint8_t> d, const char* text, size_t n) {
    return d.size() >= n && std::memcmp(d.data(), text, n) == 0;
}

}  // namespace

JpegHeader ScanJpegHeader(std::span<const uint8_t> file) {
    JpegHeader h;
    ByteReader in(file, ByteOrder::BigEndian);
    if (in.u8() != 0xFF || in.u8() != 0xD8) throw ImageFormatError("no start-of-image marker");
    bool haveFrame = false;
    while (!in.atEnd()) {
        if (in.u8() != 0xFF) break;
        uint8_t marker = 0xFF;
        while (marker == 0xFF) {
            if (in.atEnd()) return h;
            marker = in.u8();
        }
        if (IsStandalone(marker)) continue;
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image or first scan
        if (IsUnsupportedFrame(marker)) {
            if (haveFrame) break;
            throw ImageFormatError("unsupported frame type (lossless, hierarchical or arithmetic)");
        }
        if (haveFrame && in.remaining() < 2) break;  // a short tail after the frame is harmless
        auto payload = SegmentPayload(in);
        if (marker >= 0xC0 && marker <= 0xC2) {
            if (haveFrame) continue;
            ByteReader sof(payload, ByteOrder::BigEndian);
            h.precision = sof.u8();
            h.height = sof.u16();
            h.width = sof.u16();
            h.components = sof.u8();
            h.frameMarker = marker;
            haveFrame = true;
        } else if (marker == 0xE0 && StartsWith(payload, "JFIF\0", 5) && payload.size() >= 12) {
            ByteReader app(payload.subspan(7), ByteOrder::BigEndian);
            h.jfifUnits = app.u8();
            h.xDensity = app.u16();
            h.yDensity = app.u16();
        } else if (marker == 0xEE && StartsWith(payload, "Adobe", 5)) {
            h.adobeMarker = true;
        }
    }
    if (!haveFrame) throw ImageFormatError("no frame header");
    return h;
}

ImageResult ReadJpegImage(std::span<const uint8_t> file, const ImageLimits& limits) {
    return GuardImageRead("JPEG", [&] {
        JpegHeader h = ScanJpegHeader(file);
        CheckImageSize(h.width, h.height, limits);
        if (h.components != 1 && h.components != 3 && h.components != 4) {
            throw ImageFormatError("unsupported component count");
        }
        if (h.precision != 8) throw ImageFormatError("only 8-bit samples are supported");
        // The file goes into the document undecoded, so a cut one would only fail in the viewer.
        // Without its end-of-image marker it goes in as it is when its scans decode whole, as
        // viewers show it; a cut scan would be painted grey.
        const size_t end = FindJpegEnd(file);
        if (end < 2 || file[end - 2] != 0xFF || file[end - 1] != 0xD9) {
            if (const std::optional<std::string> damage = FindJpegDamage(file, limits.maxPixels)) {
                throw ImageFormatError(
                    "the file ends before its end-of-image marker, inside its picture data (" +
                    *damage + ")");
            }
        }
        ImageXObjectData img;
        img.kind = ImageKind::Jpeg;
        img.width = h.width;
        img.height = h.height;
        img.bitsPerComponent = 8;
        img.colorSpace = h.components == 1   ? ImageColorSpace::DeviceGray
                         : h.components == 4 ? ImageColorSpace::DeviceCMYK
                                             : ImageColorSpace::DeviceRGB;
        // Adobe's CMYK JPEGs store inverted ink values.
        if (h.components == 4 && h.adobeMarker) img.decode = {1, 0, 1, 0, 1, 0, 1, 0};
        img.filter = "DCTDecode";
        img.flate = FlatePolicy::Never;
        if (limits.copyJpegBytes) img.data.assign(file.begin(), file.end());
        if (h.jfifUnits >= 0) {
            img.resolutionUnits = h.jfifUnits <= 2 ? h.jfifUnits + 1 : 1;
            img.horizontalResolution = h.xDensity;
            img.verticalResolution = h.yDensity;
        }
        return ImageResult::Success(std::move(img));
    });
}

}  // namespace pdf
