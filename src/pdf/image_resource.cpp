/*
 * Turns decoded images and metafiles into PDF image or form XObjects, registers them in the
 * document under an unused resource name, and writes the operators that place them. AddImage is
 * the entry point. It detects the format, sends metafiles to AddMetafileImage and reads other
 * formats into ImageXObjectData. It then builds either one image stream or a form stacking one
 * image per strip, plus an optional soft-mask stream. MakeImageXObject chooses filters and PNG
 * prediction, and keeps the bytes in memory, in the scratch file or in the original source read at
 * save. WritePlainImage and WriteRotatedImage draw a registered image by name inside a q/Q pair.
 */
#include "pdf/image_resource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/data_source.h"
#include "pdf/document.h"
#include "pdf/filters.h"
#include "pdf/image/image_format.h"
#include "pdf/image/image_reader.h"
#include "pdf/image_deflate.h"
#include "pdf/metafile/metafile_form.h"
#include "pdf/number_format.h"
#include "pdf/page_tree.h"
#include "pdf/painter.h"
#include "pdf/png_predictor.h"

namespace pdf {
namespace {

// Image data above this size waits in the document's scratch file, not in memory.
constexpr std::size_t kSpillThreshold = 64 * 1024;

// ColorSpaceObject handles Indexed before calling this, so any space other than gray or CMYK is
// named DeviceRGB here.
const char* ColorSpaceName(ImageColorSpace space) {
    switch (space) {
        case ImageColorSpace::DeviceGray:
            return "DeviceGray";
        case ImageColorSpace::DeviceCMYK:
            return "DeviceCMYK";
        default:
            return "DeviceRGB";
    }
}

std::string Bytes(const std::vector<std::uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

// For Indexed, builds [/Indexed /DeviceRGB hival lookup], where hival is the palette's colour
// count minus one; a 768-byte palette gives 255.
TPDFObject* ColorSpaceObject(TPDFStructure& s, const ImageXObjectData& image) {
    if (image.colorSpace != ImageColorSpace::Indexed)
        return s.NewName(ColorSpaceName(image.colorSpace));
    TPDFArray* indexed = s.NewArray();
    indexed->Append(s.NewName("Indexed"));
    indexed->Append(s.NewName("DeviceRGB"));
    indexed->Append(s.NewNumber(static_cast<double>(image.palette.size() / 3) - 1));
    indexed->Append(s.NewString(Bytes(image.palette), true));
    return indexed;
}

// Always flates whatever the document says; WhenCompressing flates only when compress is on; any
// other policy never flates.
bool Flated(const ImageXObjectData& image, bool compress) {
    return image.flate == FlatePolicy::Always ||
           (image.flate == FlatePolicy::WhenCompressing && compress);
}

// Stores stream bytes, in the scratch file when they are large.
void StoreData(TPDFDocument& document, TPDFStream* stream, std::string bytes) {
    // Falls back to keeping the bytes in memory when the scratch store returns nothing.
    if (bytes.size() > kSpillThreshold) {
        if (std::shared_ptr<DataSource> spilled = document.spill().Store(bytes)) {
            stream->SetExternalData(std::move(spilled));
            return;
        }
    }
    stream->SetRawData(std::move(bytes));
}

// With both an own filter and flate, FlateDecode comes first, as in [/FlateDecode
// /RunLengthDecode], because the flate layer is outermost and is undone first.
void SetFilter(TPDFStructure& s, TPDFDictionary& d, const std::string& filter, bool flate) {
    if (filter.empty()) {
        if (flate) d.SetValue("Filter", s.CommonName("FlateDecode"));
    } else if (flate) {
        TPDFArray* chain = s.NewArray();
        chain->Append(s.CommonName("FlateDecode"));
        chain->Append(s.NewName(filter));
        d.SetValue("Filter", chain);
    } else {
        d.SetValue("Filter", s.NewName(filter));
    }
}

void SetDecodeParms(TPDFStructure& s, TPDFDictionary& d, const std::vector<DecodeParam>& parms,
                    bool flate, bool hasFilter) {
    if (parms.empty()) return;
    TPDFDictionary* values = s.NewDictionary();
    for (const DecodeParam& parm : parms) values->SetValue(parm.key, s.ParseText(parm.value));
    // The parameters belong to the image's own filter, which is second after FlateDecode, so a
    // null entry stands for FlateDecode.
    if (flate && hasFilter) {
        TPDFArray* list = s.NewArray();
        list->Append(s.NewNull());
        list->Append(values);
        d.SetValue("DecodeParms", list);
    } else {
        d.SetValue("DecodeParms", values);
    }
}

// Samples with PNG row filters, for Flate with Predictor 15; adds the matching DecodeParms.
std::string PredictRows(const ImageXObjectData& image, std::uint32_t height,
                        const std::string& data, std::vector<DecodeParam>& parms) {
    // Colours per pixel: 3 for RGB, 4 for CMYK, and 1 for gray and for indexed samples.
    const int colors = image.colorSpace == ImageColorSpace::DeviceRGB    ? 3
                       : image.colorSpace == ImageColorSpace::DeviceCMYK ? 4
                                                                         : 1;
    const std::uint64_t bits = std::uint64_t{image.width} * static_cast<std::uint64_t>(colors) *
                               static_cast<std::uint64_t>(image.bitsPerComponent);
    // Rows are padded to whole bytes; for example, width 10 at 1 bit gives 2 bytes a row.
    const std::uint64_t rowBytes = (bits + 7) / 8;
    // Data whose size does not match this row layout is not predicted; the empty parms tell the
    // caller to give up.
    if (rowBytes * height != data.size()) return {};
    parms = {{"Predictor", "15"},
             {"Colors", std::to_string(colors)},
             {"BitsPerComponent", std::to_string(image.bitsPerComponent)},
             {"Columns", std::to_string(image.width)}};
    // The pixel stride for the row filters, at least 1 for sub-byte depths; RGB at 8 bits gives 3,
    // and gray at 1 bit gives 1.
    const auto pixelBytes =
        static_cast<std::uint32_t>(std::max(1, colors * image.bitsPerComponent / 8));
    return FilterPngRows(reinterpret_cast<const std::uint8_t*>(data.data()), height, rowBytes,
                         pixelBytes);
}

// The image XObject of one picture (or strip) in the key order of its kind. With `external`,
// the stream's bytes are read from it at the save instead of `data`.
TPDFStream* MakeImageXObject(TPDFDocument& document, const ImageXObjectData& image,
                             std::uint32_t height, const std::vector<DecodeParam>& decodeParms,
                             std::string data, bool compress,
                             std::shared_ptr<DataSource> external = nullptr) {
    TPDFStructure& s = document.structure();
    TPDFStream* stream = s.NewStream();
    TPDFDictionary& d = stream->dictionary();
    d.RemoveKey("Length");
    const bool flate = Flated(image, compress);
    std::vector<DecodeParam> predictorParms;
    // Prediction needs the raw samples in memory, so it is skipped for images that already carry a
    // filter and for bytes taken from an external source.
    const bool predict = flate && image.predictRows && image.filter.empty() && !external;
    if (predict) {
        std::string filtered = PredictRows(image, height, data, predictorParms);
        // Mismatched data aborts the XObject rather than writing Predictor parameters that do not
        // fit the bytes.
        if (predictorParms.empty()) return nullptr;
        data = std::move(filtered);
    }
    const bool packBits = image.filter == "RunLengthDecode";
    // RunLengthDecode writes its Filter ahead of the other keys, other filters after
    // BitsPerComponent; Decode likewise comes early for JPEG and late for the rest, giving each
    // kind its own key order.
    if (packBits) SetFilter(s, d, image.filter, flate);
    d.SetValue("Type", s.NewName("XObject"));
    d.SetValue("Subtype", s.NewName("Image"));
    d.SetValue("Width", s.NewNumber(image.width));
    d.SetValue("Height", s.NewNumber(height));
    d.SetValue("ColorSpace", ColorSpaceObject(s, image));
    auto decode = [&] {
        if (image.decode.empty()) return;
        TPDFArray* array = s.NewArray();
        for (int value : image.decode) array->Append(s.NewNumber(value));
        d.SetValue("Decode", array);
    };
    if (image.kind == ImageKind::Jpeg) decode();
    d.SetValue("BitsPerComponent", s.NewNumber(image.bitsPerComponent));
    if (!packBits) SetFilter(s, d, image.filter, flate);
    // When rows were filtered, the predictor parameters replace the image's own.
    SetDecodeParms(s, d, predict ? predictorParms : decodeParms, flate, !image.filter.empty());
    if (image.kind != ImageKind::Jpeg) decode();
    if (!image.colorKeyMask.empty()) {
        TPDFArray* mask = s.NewArray();
        for (int value : image.colorKeyMask) mask->Append(s.NewNumber(value));
        d.SetValue("Mask", mask);
    }
    if (external) {
        stream->SetExternalData(std::move(external));
    } else {
        if (flate) {
            // Predicted rows go through DeflateImageData, other data through FlateEncode; a failed
            // compression aborts the XObject.
            std::optional<std::string> packed =
                image.predictRows ? DeflateImageData(data) : FlateEncode(data);
            if (!packed) return nullptr;
            data = std::move(*packed);
        }
        StoreData(document, stream, std::move(data));
    }
    // A stream that cannot be added as an indirect object is reported as nullptr.
    if (!document.AddIndirect(stream)) return nullptr;
    return stream;
}

// A CCITT page stored in strips: one image a strip, stacked by a form XObject.
TPDFStream* MakeStripForm(TPDFDocument& document, const ImageXObjectData& image, bool compress) {
    TPDFStructure& s = document.structure();
    TPDFStream* form = s.NewStream();
    TPDFDictionary& d = form->dictionary();
    d.RemoveKey("Length");
    d.SetValue("Type", s.NewName("XObject"));
    d.SetValue("Subtype", s.NewName("Form"));
    // The form draws in a unit square, and each strip is scaled to its share of it.
    d.SetValue("BBox", s.NewArray({0, 0, 1, 1}));
    TPDFDictionary* xobjects = s.NewDictionary();
    std::string content;
    double used = 0;
    int index = 0;
    for (const ImageStrip& strip : image.strips) {
        TPDFStream* part = MakeImageXObject(document, image, strip.rows, strip.decodeParms,
                                            Bytes(strip.data), compress);
        // One failed strip fails the whole form; strips already added stay in the document.
        if (!part) return nullptr;
        const std::string name = "S" + std::to_string(++index);
        xobjects->SetValue(name, s.NewReference(part->number, 0));
        // Strips stack from the top. With height 100 and strips of 40 and 60 rows, the first is
        // scaled to 0.4 at y 0.6, and the second to 0.6 at y 0.
        const double share = static_cast<double>(strip.rows) / image.height;
        used += share;
        content += "q 1 0 0 " + FormatNumber(share, 8) + " 0 " + FormatNumber(1 - used, 8) +
                   " cm /" + name + " Do Q\n";
    }
    TPDFDictionary* resources = s.NewDictionary();
    resources->SetValue("XObject", xobjects);
    d.SetValue("Resources", resources);
    form->SetData(std::move(content), false);
    if (!document.AddIndirect(form)) return nullptr;
    return form;
}

}  // namespace

// The lambda rejects names that a registered image already uses, so the name is unique among
// images; the document then takes ownership, and the pointer it stores is returned.
TPDFImage* RegisterImage(TPDFDocument& document, std::unique_ptr<TPDFImage> image) {
    image->resourceName =
        document.pageTree().NewResourceName("VLXRIm", "XObject", [&](const std::string& name) {
            for (const auto& other : document.images) {
                if (other->resourceName == name) return true;
            }
            return false;
        });
    document.images.push_back(std::move(image));
    return document.images.back().get();
}

namespace {

// A metafile becomes a form XObject drawn like an image; its size is the picture's at 96 dpi.
AddImageResult AddMetafileImage(TPDFDocument& document, std::span<const std::uint8_t> bytes) {
    AddImageResult result;
    // The form follows the document's image compression setting; on failure the form's error
    // message is passed on.
    const MetafileFormResult form = AddMetafileForm(document, bytes, document.compressImages);
    if (!form.form) {
        result.error = form.error;
        return result;
    }
    auto image = std::make_unique<TPDFImage>();
    image->kind = ImageKind::Metafile;
    image->width = form.pixelWidth;
    image->height = form.pixelHeight;
    image->compress = document.compressImages;
    image->xobject = form.form;
    result.image = RegisterImage(document, std::move(image));
    return result;
}

}  // namespace

TPDFStream* AddImageXObject(TPDFDocument& document, const ImageXObjectData& image, bool compress) {
    // Striped images need MakeStripForm and are refused here with nullptr.
    if (!image.strips.empty()) return nullptr;
    return MakeImageXObject(document, image, image.height, image.decodeParms, Bytes(image.data),
                            compress);
}

TPDFDictionary& TPDFImage::dictionary() const {
    return xobject->dictionary();
}

AddImageResult AddImage(TPDFDocument& document, std::span<const std::uint8_t> bytes, int pageIndex,
                        std::shared_ptr<DataSource> source) {
    AddImageResult result;
    const ImageFormat format = DetectImageFormat(bytes);
    if (format == ImageFormat::PlaceableWmf || format == ImageFormat::Wmf ||
        format == ImageFormat::Emf) {
        return AddMetafileImage(document, bytes);
    }
    ImageLimits limits;
    // The reader is asked to copy JPEG bytes only when no source is given to re-read them from.
    limits.copyJpegBytes = source == nullptr;
    ImageResult read = ReadImageXObject(bytes, pageIndex, limits);
    if (!read.ok()) {
        result.error = read.error();
        return result;
    }
    ImageXObjectData& data = read.image();
    const bool compress = document.compressImages;
    TPDFStream* xobject = nullptr;
    if (!data.strips.empty()) {
        xobject = MakeStripForm(document, data, compress);
    } else {
        // A JPEG added from a file is embedded from that file at the save, never held here.
        const bool fromFile =
            data.kind == ImageKind::Jpeg && source && source->Length() == bytes.size();
        // Large data that is written as it is goes to the scratch file straight from the
        // reader's buffer, without a second copy in memory.
        std::shared_ptr<DataSource> spilled;
        // Only data that is written unchanged can be spilled before the stream is built; flated
        // data must first be compressed in memory.
        if (!fromFile && !Flated(data, compress) && data.data.size() > kSpillThreshold) {
            spilled = document.spill().Store(std::string_view(
                reinterpret_cast<const char*>(data.data.data()), data.data.size()));
        }
        if (spilled) {
            // Swapping with an empty vector releases the sample buffer's capacity at once, which
            // clear() would keep.
            std::vector<std::uint8_t>().swap(data.data);
            xobject = MakeImageXObject(document, data, data.height, data.decodeParms, {}, compress,
                                       spilled);
        } else {
            // For a JPEG from a file no samples are copied; the source itself is passed as the
            // external data.
            std::string samples = fromFile ? std::string() : Bytes(data.data);
            std::vector<std::uint8_t>().swap(data.data);
            xobject = MakeImageXObject(document, data, data.height, data.decodeParms,
                                       std::move(samples), compress, fromFile ? source : nullptr);
        }
    }
    if (!xobject) {
        result.error = "the image could not be stored";
        return result;
    }
    // Strip forms get no soft mask.
    if (!data.softMask.empty() && data.strips.empty()) {
        ImageXObjectData mask;
        mask.kind = ImageKind::Bitmap;
        mask.width = data.width;
        mask.height = data.height;
        mask.bitsPerComponent = 8;
        mask.colorSpace = ImageColorSpace::DeviceGray;
        // The mask is always flated, whatever the document setting, and follows the image's choice
        // of row prediction.
        mask.flate = FlatePolicy::Always;
        mask.predictRows = data.predictRows;
        TPDFStream* smask =
            MakeImageXObject(document, mask, data.height, {}, Bytes(data.softMask), true);
        if (!smask) {
            result.error = "the transparency mask could not be stored";
            return result;
        }
        xobject->dictionary().SetValue("SMask",
                                       document.structure().NewReference(smask->number, 0));
    }

    auto image = std::make_unique<TPDFImage>();
    image->kind = data.kind;
    image->width = static_cast<int>(data.width);
    image->height = static_cast<int>(data.height);
    image->horizontalResolution = data.horizontalResolution;
    image->verticalResolution = data.verticalResolution;
    image->resolutionUnits = data.resolutionUnits;
    image->compress = compress;
    image->xobject = xobject;
    result.image = RegisterImage(document, std::move(image));
    return result;
}

namespace {

void BeginImage(TPDFPainter& painter, const TPDFImage& image) {
    painter.AppendLine("q");
    // A stencil mask with ImageMask true paints in the current fill colour, so a pending
    // fill-colour line is written inside the q.
    TPDFObject* mask = image.dictionary().GetValue("ImageMask");
    if (mask && mask->kind() == Kind::Boolean && static_cast<TPDFBoolean*>(mask)->value &&
        painter.fillColor.pending) {
        painter.AppendLine(
            painter.fillColor.line);  // a stencil paints with the fill colour; Q undoes it
    }
}

// Maps the image's unit square onto itself so that the stored pixels come out upright: the
// stored picture is mirrored or turned within the box the caller chose for the upright one.
void WriteOrientation(TPDFPainter& painter, const TPDFImage& image) {
    // Indexed by orientation minus 2; orientation 1 and values outside 2..8 write nothing, leaving
    // the image as stored.
    static constexpr const char* kMatrices[] = {
        "-1 0 0 1 1 0 cm",   // 2: mirrored left-right
        "-1 0 0 -1 1 1 cm",  // 3: half round
        "1 0 0 -1 0 1 cm",   // 4: mirrored top-bottom
        "0 -1 -1 0 1 1 cm",  // 5: transposed
        "0 -1 1 0 0 1 cm",   // 6: a quarter clockwise
        "0 1 1 0 0 0 cm",    // 7: transversed
        "0 1 -1 0 1 0 cm",   // 8: a quarter counter-clockwise
    };
    if (image.orientation >= 2 && image.orientation <= 8) {
        painter.AppendLine(kMatrices[image.orientation - 2]);
    }
}

}  // namespace

TImagePlacement WritePlainImage(TPDFPainter& painter, const TPDFImage& image, double x, double y,
                                double w, double h) {
    BeginImage(painter, image);
    // Scales the unit square to w by h, with its top-left corner at (x, y); for example, x 10, y
    // 200, w 50 and h 30 write 50 0 0 30 10 170 cm.
    painter.AppendLine(painter.FormatNumber(w) + "0 0 " + painter.FormatNumber(h) +
                       painter.FormatNumber(x) + painter.FormatNumber(y - h) + "cm");
    WriteOrientation(painter, image);
    painter.AppendLine("/" + image.resourceName + " Do");
    painter.AppendLine("Q");
    // The returned matrix is the one written, without the orientation step.
    return {w, 0, 0, h, x, y - h};
}

TImagePlacement WriteRotatedImage(TPDFPainter& painter, const TPDFImage& image, double x, double y,
                                  double w, double h, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    double c = std::cos(radians), s = std::sin(radians);
    // Whole quarter turns are exact, so 90 degrees writes 0 1 -1 0 and not 6e-17.
    if (std::fmod(degrees, 90) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    BeginImage(painter, image);
    // The rotation about (x, y) comes first and the scale second, so the image's lower-left corner
    // sits at (x, y) and the image turns around that point.
    painter.AppendLine(painter.FormatNumber(c) + painter.FormatNumber(s) +
                       painter.FormatNumber(-s) + painter.FormatNumber(c) + " " +
                       painter.FormatNumber(x) + painter.FormatNumber(y) + "cm");
    painter.AppendLine(painter.FormatNumber(w) + "0 0 " + painter.FormatNumber(h) + "0 0 cm");
    WriteOrientation(painter, image);
    painter.AppendLine("/" + image.resourceName + " Do");
    painter.AppendLine("Q");
    // The product of scale and rotation; for example, 90 degrees with w 50 and h 30 gives 0 50 -30
    // 0 x y.
    return {w * c, w * s, -h * s, h * c, x, y};
}

}  // namespace pdf
