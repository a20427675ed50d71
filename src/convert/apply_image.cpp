/*
 * Prepares one image file for the PDF engine as a stream plus a type code. The result is the
 * file's own bytes, a libjpeg re-encode of a JPEG, or a decoded, edited and re-saved image.
 * PrepareImage tries these from cheapest to dearest: unedited metafiles and engine types pass
 * through, files already in final form pass through, quality-only JPEG changes are re-encoded, and
 * only otherwise is the image decoded, edited, possibly resampled and saved. TPrepareOptions holds
 * the switches, built from the two settings objects, and Orientation tells the drawing which
 * rotation is still owed.
 */
#include "convert/apply_image.h"

#include <QBuffer>
#include <QFile>

#include <cmath>

#include "convert/final_form.h"
#include "imaging/file_names.h"
#include "imaging/format_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"
#include "imaging/image_writer.h"
#include "imaging/jpeg_recompress.h"
#include "imaging/regular_file.h"
#include "imaging/type_codes.h"
#include "pdf/image/exif_reader.h"
#include "pdf/image/image_limits.h"
#include "pdf/image/jpeg_damage.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex {

using namespace imaging;

namespace {

// The orientation the drawing still has to apply to the file's own pixels.
int StatedOrientation(std::span<const uint8_t> bytes, const TPrepareOptions& o) {
    // With ExifRotate off, upright is reported, so no rotation is drawn.
    return o.ExifRotate ? pdf::ReadImageOrientation(bytes) : pdf::kOrientationUpright;
}

TPreparedImage PassThrough(const QString& path, int typeCode, int orientation) {
    auto file = std::make_unique<QFile>();
    // A file that cannot be opened becomes an Io ImageError carrying the escaped name.
    if (QString why; !OpenRegularFile(*file, path, &why)) {
        throw ImageError(
            ImageErrorKind::Io,
            "cannot open \"" + DisplayFileName(path).toStdString() + "\": " + why.toStdString());
    }
    TPreparedImage result;
    result.Stream = std::move(file);
    result.TypeCode = typeCode;
    // Changed false marks the stream as the file's own bytes, and Orientation carries any rotation
    // still owed.
    result.Changed = false;
    result.Orientation = orientation;
    return result;
}

TPreparedImage FromBytes(const std::vector<uint8_t>& bytes, int typeCode, const Image& image) {
    // The QBuffer holds its own QByteArray copy of the bytes, so the caller's vector need not
    // outlive the stream.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));
    buffer->open(QIODevice::ReadOnly);
    TPreparedImage result;
    result.Stream = std::move(buffer);
    result.TypeCode = typeCode;
    result.Changed = true;
    result.Warnings = image.warnings();
    return result;
}

// Halves go to the even neighbour; never below one pixel.
int Scaled(int size, double factor) {
    // For example, 1001 pixels at factor 0.5 gives 500.5, which rounds to 500, and 2 pixels at 0.3
    // gives 0.6, which becomes 1 pixel.
    const double v = std::nearbyint(static_cast<double>(size) * factor);
    return v < 1 ? 1 : static_cast<int>(v);
}

bool AboveLimit(double dpi, int maxDpi) {
    // A maxDpi of 0 or less means there is no limit.
    return maxDpi > 0 && dpi > maxDpi;
}

}  // namespace

TPrepareOptions TPrepareOptions::FromSettings(const TImagetoPdfSettings& settings,
                                              const TSecuritySet& application) {
    TPrepareOptions o;
    // Any nonzero hOutputtype selects the small-output profile.
    o.SmallOutput = application.hOutputtype != 0;
    o.FlipHorizontal = settings.FlipHori;
    o.FlipVertical = settings.FlipVert;
    o.Grayscale = settings.Grayscale;
    o.Negative = settings.Negative;
    o.ConvertBW = settings.ConvertBW;
    o.Threshold = settings.ConvertBWValue;
    o.ExifRotate = settings.hExifRotate;
    return o;
}

TPreparedImage TApplyImage::PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                         bool smallOutput, bool flipHorizontal, bool flipVertical,
                                         bool grayscale, bool negative, bool convertBW,
                                         int threshold) {
    // ExifRotate is not set here, so it keeps the struct's default.
    TPrepareOptions o;
    o.SmallOutput = smallOutput;
    o.FlipHorizontal = flipHorizontal;
    o.FlipVertical = flipVertical;
    o.Grayscale = grayscale;
    o.Negative = negative;
    o.ConvertBW = convertBW;
    o.Threshold = threshold;
    return PrepareImage(path, settings, o);
}

TPreparedImage TApplyImage::PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                         const TPrepareOptions& o) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const std::string ext = ExtensionOf(path);
    const int loadedType = DetectTypeCode(bytes, ext);
    if (loadedType == kTypeNone) {
        throw ImageError(
            ImageErrorKind::UnknownFormat,
            "\"" + path.toStdString() + "\" is not an image format this program reads");
    }
    // Any of these edits forces the full decode path below.
    const bool pixelEdits =
        o.FlipHorizontal || o.FlipVertical || o.Negative || o.ConvertBW || o.Grayscale;
    // Whether the active profile asks for JPEG compression.
    const bool compress = o.SmallOutput ? settings.hSmallCompress : settings.hNormalCompress;
    const int maxDpi = settings.hMaxDpi;

    // Metafiles are drawings, not pixels: the resolution limit and JPEG quality do not apply,
    // and the engine converts them itself.
    if (IsMetafileType(loadedType) && !pixelEdits) return PassThrough(path, loadedType, 1);
    const int stated = StatedOrientation(bytes, o);

    // Nothing would change the pixels: hand over the file itself, once its header reads.
    if (IsEngineType(loadedType) && !pixelEdits && !compress) {
        // The header is read only for its DPI. In small output above the limit the file falls
        // through, so 600 dpi with maxDpi 300 gets decoded and halved.
        const ImageInfo info = ProbeImage(bytes, LoadOptions{ext, 0});
        if (!o.SmallOutput || !AboveLimit(info.Params.DpiX, maxDpi)) {
            return PassThrough(path, loadedType, stated);
        }
    }

    // Already what the profile would make of it: the file itself, decided from its header.
    if ((loadedType == kTypeTiff || loadedType == kTypeJpeg) &&
        AlreadyInFinalForm(loadedType, ProbeImage(bytes, LoadOptions{ext, 0}), o, settings)) {
        return PassThrough(path, loadedType, stated);
    }

    // A JPEG whose only change is its quality is re-encoded directly by libjpeg.
    if (loadedType == kTypeJpeg && !pixelEdits && compress &&
        (!o.SmallOutput ||
         !AboveLimit(ProbeImage(bytes, LoadOptions{ext, 0}).Params.DpiX, maxDpi))) {
        const int quality = o.SmallOutput ? settings.hJpegQ : settings.hNormalJpegQ;
        // When re-encoding fails (nullopt), the full decode below is used instead.
        if (std::optional<std::vector<uint8_t>> recompressed = RecompressJpeg(bytes, quality)) {
            TPreparedImage result = FromBytes(*recompressed, kTypeJpeg, Image());
            result.Orientation = stated;  // the re-encoded file keeps no Exif block
            return result;
        }
    }

    // The general decoder paints what a damaged JPEG scan lacks grey and calls it a warning.
    if (loadedType == kTypeJpeg) {
        // Damage is raised as an error instead of becoming a grey-filled page.
        if (std::optional<std::string> damage = pdf::FindJpegDamage(bytes, pdf::kMaxImagePixels)) {
            throw ImageError(ImageErrorKind::Corrupt, "decoding the image: " + *damage);
        }
    }
    Image image = LoadImage(bytes, LoadOptions{ext, 0});
    // Upright before the edits, so that a flip mirrors what the user sees.
    if (o.ExifRotate) {
        // Either way the pixels carry no pending rotation afterwards, so the saved result does not
        // rotate again.
        TurnUpright(image);
    } else {
        DropOrientation(image);
    }
    if (o.FlipHorizontal) Flip(image, FlipDirection::Horizontal);
    if (o.FlipVertical) Flip(image, FlipDirection::Vertical);
    if (o.Negative) Negative(image);
    if (o.ConvertBW) {
        // A threshold outside 0..255 is passed as -1.
        ConvertToBWThreshold(image, o.Threshold >= 0 && o.Threshold <= 255 ? o.Threshold : -1);
        ConvertToBWOrdered(image);
    }
    if (o.Grayscale) ConvertToGray(image);
    if (o.SmallOutput && AboveLimit(image.params().DpiX, maxDpi)) {
        // Both axes use DpiX. At 600 dpi with maxDpi 300 the factor is 0.5, so 2481x3509 becomes
        // 1240x1754, with each half rounded to even.
        const double factor = maxDpi / image.params().DpiX;
        // 1-bit images use ResampleFilter::None; all others use the filter chosen in the settings.
        const ResampleFilter filter = image.params().BitsPerSample == 1
                                          ? ResampleFilter::None
                                          : ResampleFilterFromCode(settings.hResampleFilter);
        Resample(image, Scaled(image.width(), factor), Scaled(image.height(), factor), filter);
        image.setDpi(maxDpi);
    }
    // Only JPEG sources get the profile's quality set here.
    if (loadedType == kTypeJpeg) {
        if (o.SmallOutput && settings.hSmallCompress) image.params().JpegQuality = settings.hJpegQ;
        if (!o.SmallOutput && settings.hNormalCompress) {
            image.params().JpegQuality = settings.hNormalJpegQ;
        }
    }

    // Black-and-white output is always saved as a 1-bit G4 TIFF, whatever the source type was.
    if (o.ConvertBW) {
        image.params().Compression = TiffCompression::G4Fax;
        image.params().BitsPerSample = 1;
        image.params().SamplesPerPixel = 1;
        return FromBytes(SaveImage(image, kTypeTiff), kTypeTiff, image);
    }
    if (IsEngineType(loadedType) && IsWritableType(loadedType)) {
        return FromBytes(SaveImage(image, loadedType), loadedType, image);
    }
    // Anything else is saved as BMP, for example a decoded type that is not an engine type or
    // cannot be written.
    return FromBytes(SaveImage(image, kTypeBmp), kTypeBmp, image);
}

}  // namespace picadex
