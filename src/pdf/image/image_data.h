// The neutral description of one image XObject, produced by the image readers from file bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pdf {

// The image kind code kept on an image resource.
enum class ImageKind : int {
    Metafile = 0,  // converted to a form XObject (not produced by these readers)
    Jpeg = 1,      // JPEG file embedded byte for byte
    Bitmap = 2,    // decoded BMP or GIF
    Tiff = 3,      // one page of a TIFF file
    Png = 4,
};

enum class ImageColorSpace {
    DeviceGray,
    DeviceRGB,
    DeviceCMYK,
    Indexed,  // [/Indexed /DeviceRGB hival <palette>]
};

// Whether the stream bytes go through zlib when written.
enum class FlatePolicy {
    Never,            // already compressed (JPEG, CCITT)
    Always,           // PNG, GIF and PackBits data are compressed whatever the document says
    WhenCompressing,  // decoded BMP and TIFF samples follow the document's image compression
};

// One "DecodeParms" entry; the value is already in PDF syntax ("-1", "true", "1728").
struct DecodeParam {
    std::string key;
    std::string value;
    bool operator==(const DecodeParam&) const = default;
};

// One strip of a CCITT page stored in several strips; each becomes an image XObject of its own
// with the parent's Width, ColorSpace, BitsPerComponent and Filter.
struct ImageStrip {
    uint32_t rows = 0;
    std::vector<DecodeParam> decodeParms;  // K, Columns, Rows (= rows), BlackIs1 when true
    std::vector<uint8_t> data;             // the strip's compressed bytes
};

// How the fields become the image XObject's stream dictionary and data:
//
//   /Type /XObject /Subtype /Image
//   /Width width  /Height height
//   /ColorSpace   colorSpace: /DeviceGray, /DeviceRGB or /DeviceCMYK; for Indexed the array
//                 [/Indexed /DeviceRGB n-1 <hex of palette>] with n = palette.size() / 3
//   /BitsPerComponent bitsPerComponent
//   /Filter       filter empty and flate says no: no entry; filter empty and flate applies:
//                 /FlateDecode; filter set and flate Never: /<filter>; filter set and flate
//                 applies: [/FlateDecode /<filter>] (PackBits pages: [/FlateDecode
//                 /RunLengthDecode])
//   /DecodeParms  <<decodeParms in order>> when decodeParms is not empty (belongs to filter)
//   /Decode       [decode...] when decode is not empty
//   /Mask         [colorKeyMask...] when colorKeyMask is not empty (a colour-key mask)
//   /SMask        a separate image XObject made from softMask when it is not empty:
//                 /Type /XObject /Subtype /Image /Width /Height (same as the image)
//                 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode
//   stream data   data, Flate-compressed when flate says so; with predictRows (filter empty)
//                 the rows get PNG filters first and DecodeParms <</Predictor 15 /Colors
//                 /BitsPerComponent /Columns>> says so; the SMask is written the same way
//
// Key order of the written dictionary by kind:
//   Jpeg:   Type Subtype Width Height ColorSpace [Decode] BitsPerComponent Filter
//   Bitmap and decoded TIFF pages: Type Subtype Width Height ColorSpace BitsPerComponent
//           [Filter] [Decode]
//   Png:    Type Subtype Width Height ColorSpace BitsPerComponent Filter [DecodeParms] [Mask]
//   Tiff CCITT: Type Subtype Width Height ColorSpace BitsPerComponent Filter DecodeParms
//   Tiff PackBits: Filter Type Subtype Width Height ColorSpace BitsPerComponent [Decode]
//   the SMask entry, when present, comes last.
//
// When strips is not empty (a CCITT page stored in several strips) data is empty and the image
// is a form XObject /Subtype /Form /BBox [0 0 1 1] whose Resources hold one image XObject per
// strip (fields as above with the strip's data, Rows and DecodeParms) and whose content stacks
// them top to bottom: strip i with r_i rows of height H is drawn by
// "q 1 0 0 s 0 d cm /Name Do Q" with s = r_i / H and d = 1 - (s_1 + ... + s_i).
struct ImageXObjectData {
    ImageKind kind = ImageKind::Bitmap;
    uint32_t width = 0;
    uint32_t height = 0;
    int bitsPerComponent = 8;
    ImageColorSpace colorSpace = ImageColorSpace::DeviceRGB;
    std::vector<uint8_t> palette;  // Indexed only: red, green, blue per entry, 1..256 entries
    std::string filter;            // "", "DCTDecode", "CCITTFaxDecode" or "RunLengthDecode"
    FlatePolicy flate = FlatePolicy::WhenCompressing;
    std::vector<DecodeParam> decodeParms;
    std::vector<int> decode;           // e.g. {1, 0}; empty: no Decode entry
    std::vector<int> colorKeyMask;     // "Mask" array, min and max per component; empty: none
    bool predictRows = false;          // PNG row filters before Flate (see above)
    std::vector<uint8_t> data;         // rows top to bottom, each row starting on a byte
    std::vector<ImageStrip> strips;    // see above
    std::vector<uint8_t> softMask;     // width * height bytes of 8-bit alpha; empty: none
    int32_t horizontalResolution = 0;  // 0: unknown
    int32_t verticalResolution = 0;
    int32_t resolutionUnits = 0;  // 0 none, 1 aspect ratio only, 2 dots per inch, 3 per cm
    uint32_t pageCount = 0;       // TIFF: pages in the file (capped); 0 otherwise
    uint32_t pageIndex = 0;       // TIFF: the 1-based page read; 0 otherwise
};

// What a reader returns: the image, or a message saying why the file was refused.
class ImageResult {
  public:
    static ImageResult Success(ImageXObjectData image) {
        ImageResult r;
        r.image_ = std::move(image);
        return r;
    }
    static ImageResult Failure(std::string message) {
        ImageResult r;
        r.error_ = std::move(message);
        return r;
    }
    bool ok() const { return image_.has_value(); }
    const ImageXObjectData& image() const { return *image_; }
    ImageXObjectData& image() { return *image_; }
    const std::string& error() const { return error_; }

  private:
    ImageResult() = default;
    std::optional<ImageXObjectData> image_;
    std::string error_;
};

}  // namespace pdf
