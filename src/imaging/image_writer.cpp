/*
 * Encodes an Image into the bytes of one writable format through Magick++, first shaping the
 * pixels' type, depth, alpha, compression, quality and resolution after the image's parameters.
 * SaveImage writes 8-bit grey BMPs by hand and sends everything else through Shaped and the
 * library writer. SaveMultiPageTiff shapes each page the same way, then joins clones of the pages
 * into one MagickCore list written as a single TIFF. The file functions only hand the finished
 * bytes to WriteOutputFile.
 */
#include "imaging/image_writer.h"

#include "imaging/file_output.h"

#include <algorithm>

#include "imaging/internal/grey_bmp.h"
#include "imaging/internal/grey_levels.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

// An empty name marks a type as not writable, which IsWritableType relies on; BMP goes to the BMP3
// writer.
std::string WriterFor(int typeCode) {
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
            return "BMP3";
        case kTypePng:
            return "PNG";
        case kTypeTga:
            return "TGA";
        default:
            return {};
    }
}

bool IsFax(TiffCompression c) {
    return c == TiffCompression::Ccitt1D || c == TiffCompression::G3Fax1D ||
           c == TiffCompression::G3Fax2D || c == TiffCompression::G4Fax;
}

// Grey or black-and-white pixels, whatever their storage.
bool IsGrey(const Magick::Image& image) {
    if (image.colorSpace() == Magick::GRAYColorspace) return true;
    const Magick::ImageType t = image.determineType();
    return t == Magick::BilevelType || t == Magick::GrayscaleType ||
           t == Magick::GrayscaleMatteType;
}

// Several choices share one library scheme: CCITT 1D and both G3 variants go to fax, old and new
// JPEG to JPEG, PackBits to RLE, and Zip and Deflate to Zip.
Magick::CompressionType TiffCompressionFor(TiffCompression c) {
    switch (c) {
        case TiffCompression::Ccitt1D:
        case TiffCompression::G3Fax1D:
        case TiffCompression::G3Fax2D:
            return Magick::FaxCompression;
        case TiffCompression::G4Fax:
            return Magick::Group4Compression;
        case TiffCompression::Lzw:
            return Magick::LZWCompression;
        case TiffCompression::OldJpeg:
        case TiffCompression::Jpeg:
            return Magick::JPEGCompression;
        case TiffCompression::PackBits:
            return Magick::RLECompression;
        case TiffCompression::Zip:
        case TiffCompression::Deflate:
            return Magick::ZipCompression;
        case TiffCompression::None:
            break;
    }
    return Magick::NoCompression;
}

// Shapes a copy of the pixels after the parameters, ready for the writer.
Magick::Image Shaped(const Image& image, int typeCode, std::vector<std::string>& warnings) {
    // Rejects a null image before its parameters or pixels are read.
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to save");
    const ImageParams& p = image.params();
    Magick::Image out = image.impl().pixels;
    internal::RunMagickOn(out, warnings, "preparing the image for saving", [&] {
        out.magick(WriterFor(typeCode));
        // More than 8 bits per sample survives, as 16, only in TIFF and PNG; every other format is
        // written at 8.
        const bool deep = p.BitsPerSample > 8 && (typeCode == kTypeTiff || typeCode == kTypePng);
        bool bilevel = p.SamplesPerPixel == 1 && p.BitsPerSample == 1;
        TiffCompression compression = p.Compression;
        if (typeCode == kTypeTiff) {
            // Fax schemes need one bit per pixel, so an 8-bit grey page stored as G4 is written
            // with LZW. JPEG cannot hold a bilevel page, so that page is written as G4 instead.
            if (IsFax(compression) && !bilevel) compression = TiffCompression::Lzw;
            if ((compression == TiffCompression::Jpeg || compression == TiffCompression::OldJpeg) &&
                bilevel) {
                compression = TiffCompression::G4Fax;
            }
            out.compressType(TiffCompressionFor(compression));
        }
        if (out.matte() &&
            (typeCode == kTypeJpeg || typeCode == kTypeBmp || typeCode == kTypePcx)) {
            // No alpha in these formats: transparent parts become white paper, not whatever
            // colour happens to lie under them.
            Magick::Image paper(Magick::Geometry(out.columns(), out.rows()),
                                Magick::Color("white"));
            paper.composite(out, 0, 0, Magick::OverCompositeOp);
            paper.magick(WriterFor(typeCode));
            // The paper replaces out, so it must carry the writer name and compression already set
            // on out.
            paper.compressType(out.compressType());
            out = paper;
        }
        // CMYK is kept only where TIFF or JPEG can store it; every other format gets sRGB.
        if (out.colorSpace() == Magick::CMYKColorspace &&
            !(typeCode == kTypeTiff || typeCode == kTypeJpeg)) {
            out.colorSpace(Magick::sRGBColorspace);
        }
        // One or two samples per pixel mean grey or palette data, with two carrying alpha.
        const bool oneChannel = p.SamplesPerPixel <= 2;
        if (oneChannel && !IsGrey(out)) {
            // Colour pixels described as one sample: palette indexes. A palette stays a
            // palette; colour that lost its palette (resampled, say) stays full colour.
            out.type(out.classType() == Magick::PseudoClass ? Magick::PaletteType
                                                            : Magick::TrueColorType);
            bilevel = false;
        } else if (bilevel) {
            out.matte(false);
            out.type(Magick::BilevelType);
        } else if (p.SamplesPerPixel == 1) {
            out.matte(false);
            out.type(Magick::GrayscaleType);
        } else if (p.SamplesPerPixel == 2) {
            out.type(out.matte() ? Magick::GrayscaleMatteType : Magick::GrayscaleType);
        } else if (p.SamplesPerPixel == 3 && out.colorSpace() != Magick::CMYKColorspace) {
            out.matte(false);
            out.type(Magick::TrueColorType);
        }
        // Bilevel pixels get depth 1 and deep ones 16; all others get 8.
        out.depth(bilevel ? 1 : (deep ? 16 : 8));
        if (typeCode == kTypePng) {
            // Left alone, the encoder picks a palette for images with few colours.
            const bool grey = out.colorSpace() == Magick::GRAYColorspace || bilevel ||
                              out.type() == Magick::GrayscaleType ||
                              out.type() == Magick::GrayscaleMatteType;
            // One- or two-sample colour, that is a palette, is left to the encoder. Otherwise PNG
            // colour type 0 is grey, 4 grey with alpha, 2 RGB and 6 RGB with alpha, so two grey
            // samples with matte give 4.
            if (p.SamplesPerPixel >= 3 || grey) {
                const int colourType = grey ? (out.matte() ? 4 : 0) : (out.matte() ? 6 : 2);
                out.defineValue("png", "color-type", std::to_string(colourType));
                out.defineValue("png", "bit-depth", bilevel ? "1" : (deep ? "16" : "8"));
            }
        }
        // Uses the adjusted compression, so a bilevel TIFF moved to G4 gets no quality. A stored
        // quality of 0 writes 85, and 150 is clamped to 100.
        if (typeCode == kTypeJpeg || compression == TiffCompression::Jpeg) {
            const int q = p.JpegQuality > 0 ? p.JpegQuality : kDefaultJpegQuality;
            out.quality(static_cast<size_t>(std::clamp(q, 1, 100)));
        }
        // A missing axis borrows the other one: DpiX 300 with DpiY 0 writes 300 x 300.
        if (p.DpiX > 0 || p.DpiY > 0) {
            out.resolutionUnits(Magick::PixelsPerInchResolution);
            // Makes the image handle's data its own before its resolution fields are written
            // directly.
            out.modifyImage();
            out.image()->x_resolution = p.DpiX > 0 ? p.DpiX : p.DpiY;
            out.image()->y_resolution = p.DpiY > 0 ? p.DpiY : p.DpiX;
        }
    });
    return out;
}

}  // namespace

bool IsWritableType(int typeCode) {
    return !WriterFor(typeCode).empty();
}

std::vector<uint8_t> SaveImage(const Image& image, int typeCode) {
    if (!IsWritableType(typeCode)) {
        throw ImageError(ImageErrorKind::Unsupported, std::string("images cannot be written as ") +
                                                          std::string(TypeCodeName(typeCode)));
    }
    const ImageParams& p = image.params();
    // Grey pixels at 8 bits in one or two samples skip the library and are written at one byte per
    // pixel; any alpha is not carried over.
    if (typeCode == kTypeBmp && !image.isNull() && p.SamplesPerPixel <= 2 && p.BitsPerSample == 8 &&
        IsGrey(image.impl().pixels)) {
        // The library would write 24-bit colour; grey stays one byte a pixel.
        return internal::EncodeGreyBmp(internal::GreyLevels(image),
                                       static_cast<uint32_t>(image.width()),
                                       static_cast<uint32_t>(image.height()), p.DpiX, p.DpiY);
    }
    std::vector<std::string> warnings;
    Magick::Image out = Shaped(image, typeCode, warnings);
    Magick::Blob blob;
    try {
        internal::RunMagick(warnings, "encoding the image", [&] { out.write(&blob); });
    } catch (const ImageError& e) {
        // Library failures while writing are reported as Encode, whatever kind RunMagick gave
        // them.
        throw ImageError(ImageErrorKind::Encode, e.what());
    }
    if (blob.length() == 0) throw ImageError(ImageErrorKind::Encode, "the encoder wrote nothing");
    const auto* data = static_cast<const uint8_t*>(blob.data());
    return std::vector<uint8_t>(data, data + blob.length());
}

// Shapes every page first, so that a page that cannot be shaped throws before any MagickCore
// object is acquired.
std::vector<uint8_t> SaveMultiPageTiff(std::span<const Image> pages) {
    if (pages.empty()) throw ImageError(ImageErrorKind::InvalidArgument, "no pages to save");
    std::vector<std::string> warnings;
    std::vector<Magick::Image> frames;
    for (const Image& page : pages) frames.push_back(Shaped(page, kTypeTiff, warnings));
    // Written through a fresh ImageInfo: each frame's own compression and type then apply,
    // where the first frame's settings would otherwise apply to all.
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::Image* list = nullptr;
    for (Magick::Image& frame : frames) {
        MagickCore::Image* copy =
            MagickCore::CloneImage(frame.constImage(), 0, 0, MagickCore::MagickTrue, exception);
        // A failed clone stops the loop; the length test below then refuses the shorter list.
        if (!copy) break;
        MagickCore::AppendImageToList(&list, copy);
    }
    MagickCore::ImageInfo* info = MagickCore::AcquireImageInfo();
    MagickCore::CopyMagickString(info->magick, "TIFF", MaxTextExtent);
    // adjoin makes the writer put the whole list into one file instead of only its first frame.
    info->adjoin = MagickCore::MagickTrue;
    size_t length = 0;
    void* blob = nullptr;
    if (list && MagickCore::GetImageListLength(list) == frames.size()) {
        blob = MagickCore::ImagesToBlob(info, list, &length, exception);
    }
    // Copied before the exception record is freed; when the library gave no reason, the message
    // says the encoder wrote nothing.
    const std::string reason = exception->reason ? exception->reason : "the encoder wrote nothing";
    if (list) MagickCore::DestroyImageList(list);
    MagickCore::DestroyImageInfo(info);
    MagickCore::DestroyExceptionInfo(exception);
    if (!blob || length == 0) {
        // A blob of zero length is freed before the throw.
        if (blob) MagickCore::RelinquishMagickMemory(blob);
        throw ImageError(ImageErrorKind::Encode, "encoding the TIFF: " + reason);
    }
    const auto* data = static_cast<const uint8_t*>(blob);
    std::vector<uint8_t> bytes(data, data + length);
    MagickCore::RelinquishMagickMemory(blob);
    return bytes;
}

void SaveBytesToFile(std::span<const uint8_t> bytes, const QString& path) {
    WriteOutputFile(path, bytes);
}

// Encodes fully in memory first, so the file is handed to WriteOutputFile only when the encoding
// succeeded.
void SaveImageFile(const Image& image, const QString& path, int typeCode) {
    SaveBytesToFile(SaveImage(image, typeCode), path);
}

}  // namespace picadex::imaging
