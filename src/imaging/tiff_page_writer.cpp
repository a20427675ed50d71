/*
 * Writes a multi-page TIFF through libtiff into a hidden temporary file beside the target, and
 * moves it over the target only in commit(). Each addPage() lays alpha onto white paper, turns
 * CMYK into sRGB, chooses a bilevel, grey or RGB layout and fits the compression to that layout.
 * It then sets the directory's tags and writes the page row by row before closing the directory.
 * State holds the libtiff handle, the temporary file, the page count and a failure flag; after a
 * failure both addPage and commit refuse.
 */
#include "imaging/tiff_page_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"
#include "imaging/internal/tiff_open.h"

namespace picadex::imaging {

namespace {

// Bilevel is 1 bit with one sample, Grey is 8 bits with one sample, and Rgb is 8 bits with three
// samples.
enum class Layout { Bilevel, Grey, Rgb };

bool IsFax(TiffCompression c) {
    return c == TiffCompression::Ccitt1D || c == TiffCompression::G3Fax1D ||
           c == TiffCompression::G3Fax2D || c == TiffCompression::G4Fax;
}

bool IsJpeg(TiffCompression c) {
    return c == TiffCompression::Jpeg || c == TiffCompression::OldJpeg;
}

// The compression that this layout can take, as the single-image writer decides it.
TiffCompression Fitted(TiffCompression c, Layout layout) {
    if (layout == Layout::Bilevel && IsJpeg(c)) return TiffCompression::G4Fax;
    if (layout != Layout::Bilevel && IsFax(c)) return TiffCompression::Lzw;
    return c;
}

// Both JPEG kinds are written as new-style JPEG, and Zip and Deflate share one tag. None, and any
// value not listed, falls back to COMPRESSION_NONE.
uint16_t TiffTagFor(TiffCompression c) {
    switch (c) {
        case TiffCompression::Ccitt1D:
            return COMPRESSION_CCITTRLE;
        case TiffCompression::G3Fax1D:
        case TiffCompression::G3Fax2D:
            return COMPRESSION_CCITTFAX3;
        case TiffCompression::G4Fax:
            return COMPRESSION_CCITTFAX4;
        case TiffCompression::Lzw:
            return COMPRESSION_LZW;
        case TiffCompression::OldJpeg:
        case TiffCompression::Jpeg:
            return COMPRESSION_JPEG;
        case TiffCompression::PackBits:
            return COMPRESSION_PACKBITS;
        case TiffCompression::Zip:
        case TiffCompression::Deflate:
            return COMPRESSION_ADOBE_DEFLATE;
        case TiffCompression::None:
            break;
    }
    return COMPRESSION_NONE;
}

// Grey either by colour space or by what determineType finds in the pixels. The second test covers
// colour images whose content is only grey.
bool IsGrey(const Magick::Image& image) {
    if (image.colorSpace() == Magick::GRAYColorspace) return true;
    const Magick::ImageType t = image.determineType();
    return t == Magick::BilevelType || t == Magick::GrayscaleType ||
           t == Magick::GrayscaleMatteType;
}

}  // namespace

struct TiffPageWriter::State {
    QString target;
    QTemporaryFile temp;
    TIFF* tiff = nullptr;
    std::string lastError;
    // The number of directories finished so far; it becomes the next page's number and appears in
    // error messages.
    int pages = 0;
    bool failed = false;

    // Clears the pointer, so a second call, such as the destructor's after commit(), does nothing.
    void close() {
        if (tiff) TIFFClose(tiff);
        tiff = nullptr;
    }

    [[noreturn]] void fail(ImageErrorKind kind, const std::string& what) {
        failed = true;
        throw ImageError(kind, what + (lastError.empty() ? std::string() : ": " + lastError));
    }
};

TiffPageWriter::TiffPageWriter(const QString& path) : state_(std::make_unique<State>()) {
    internal::EnsureMagickStarted();
    state_->target = path;
    const QFileInfo info(path);
    // The temporary name keeps the target's folder and fileName with a leading dot, and
    // QTemporaryFile fills in the XXXXXX. Staying in the same folder keeps the later rename on the
    // same file system.
    state_->temp.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                 QStringLiteral(".XXXXXX"));
    if (!state_->temp.open()) {
        throw ImageError(ImageErrorKind::Io, "cannot write in the folder of \"" +
                                                 path.toStdString() +
                                                 "\": " + state_->temp.errorString().toStdString());
    }
    // Only the name is needed from here on: the file is closed so libtiff can create it by name,
    // while QTemporaryFile still owns it and removes it.
    state_->temp.close();
    // The state closes the handle itself (close() also flushes the last page).
    state_->tiff = internal::CreateTiffFile(state_->temp.fileName(), state_->lastError).release();
    // Throwing here destroys the State, which takes the temporary file with it.
    if (!state_->tiff) state_->fail(ImageErrorKind::Io, "cannot start the TIFF file");
}

TiffPageWriter::~TiffPageWriter() {
    // The handle is closed here, before the temporary file member is destroyed and removes the
    // file.
    state_->close();
    // The temporary file removes itself unless commit() moved it into place.
}

int TiffPageWriter::pageCount() const {
    return state_->pages;
}

void TiffPageWriter::addPage(const Image& page) {
    if (page.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to save");
    if (!state_->tiff || state_->failed) {
        throw ImageError(ImageErrorKind::InvalidArgument, "the TIFF file is no longer open");
    }
    const ImageParams& p = page.params();
    std::vector<std::string> warnings;
    Magick::Image pixels = page.impl().pixels;
    Layout layout = Layout::Rgb;
    internal::RunMagickOn(pixels, warnings, "preparing a TIFF page", [&] {
        // A page with an alpha channel is composited over white paper of the same size, so the
        // alpha channel is dropped.
        if (pixels.matte()) {
            Magick::Image paper(Magick::Geometry(pixels.columns(), pixels.rows()),
                                Magick::Color("white"));
            paper.composite(pixels, 0, 0, Magick::OverCompositeOp);
            pixels = paper;
        }
        if (pixels.colorSpace() == Magick::CMYKColorspace) {
            pixels.colorSpace(Magick::sRGBColorspace);
        }
        const bool grey = IsGrey(pixels);
        // Bilevel needs both the page's parameters (1 sample of 1 bit) and grey content. Grey
        // allows 2 samples because any alpha has already been flattened. A 1-bit page whose pixels
        // became colour is written as Rgb.
        if (p.SamplesPerPixel == 1 && p.BitsPerSample == 1 && grey) {
            layout = Layout::Bilevel;
        } else if (p.SamplesPerPixel <= 2 && grey) {
            layout = Layout::Grey;
        }
    });

    const uint32_t width = static_cast<uint32_t>(pixels.columns());
    const uint32_t height = static_cast<uint32_t>(pixels.rows());
    const TiffCompression compression = Fitted(p.Compression, layout);
    TIFF* tif = state_->tiff;
    // Each directory is marked as one page of a multi-page document.
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The total is not known while pages are still coming; 0 says so.
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(std::min(state_->pages, 65535)),
                 static_cast<uint16_t>(0));
    const uint16_t samples = layout == Layout::Rgb ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE,
                 static_cast<uint16_t>(layout == Layout::Bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, TiffTagFor(compression));
    if (compression == TiffCompression::G3Fax2D) {
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, static_cast<uint32_t>(GROUP3OPT_2DENCODING));
    }
    if (IsJpeg(compression)) {
        // An unset quality (0 or less) takes the default, and the result is clamped, so 150
        // becomes 100.
        const int quality = p.JpegQuality > 0 ? p.JpegQuality : kDefaultJpegQuality;
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, std::clamp(quality, 1, 100));
    }
    if (layout == Layout::Bilevel) {
        // Matches the bit packing below, where dark samples set a 1 bit, so 1 means black.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    } else if (layout == Layout::Grey) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (IsJpeg(compression)) {
        // With JPEGCOLORMODE_RGB, libtiff takes RGB scanlines and converts them to YCbCr as it
        // encodes.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    if (compression == TiffCompression::Lzw || compression == TiffCompression::Zip ||
        compression == TiffCompression::Deflate) {
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    }
    // A missing DPI is taken from the other axis, so DpiX 300 with DpiY 0 is written as 300 x 300.
    if (p.DpiX > 0 || p.DpiY > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(p.DpiX > 0 ? p.DpiX : p.DpiY));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(p.DpiY > 0 ? p.DpiY : p.DpiX));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

    // "I" asks Magick for one intensity byte per pixel, for both the grey and the bilevel layouts.
    const char* map = layout == Layout::Rgb ? "RGB" : "I";
    std::vector<uint8_t> samplesRow(static_cast<size_t>(width) * samples);
    // Rounded up to whole bytes, so a width of 10 needs 2 bytes.
    std::vector<uint8_t> bitsRow((static_cast<size_t>(width) + 7) / 8);
    for (uint32_t y = 0; y < height; ++y) {
        internal::RunMagick(warnings, "reading the pixels of a TIFF page", [&] {
            pixels.write(0, static_cast<ssize_t>(y), width, 1, map, Magick::CharPixel,
                         samplesRow.data());
        });
        void* row = samplesRow.data();
        if (layout == Layout::Bilevel) {
            std::fill(bitsRow.begin(), bitsRow.end(), 0);
            for (uint32_t x = 0; x < width; ++x) {
                // Packs pixels most significant bit first: x = 9 goes into byte 1 under mask 0x80
                // >> 1 = 0x40. Samples below 128 count as black.
                if (samplesRow[x] < 128) bitsRow[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
            row = bitsRow.data();
        }
        if (TIFFWriteScanline(tif, row, y, 0) < 0) {
            state_->fail(ImageErrorKind::Encode,
                         "writing TIFF page " + std::to_string(state_->pages + 1));
        }
    }
    // Closes this page's directory; the next addPage then fills a fresh directory.
    if (!TIFFWriteDirectory(tif)) {
        state_->fail(ImageErrorKind::Encode,
                     "finishing TIFF page " + std::to_string(state_->pages + 1));
    }
    // Counted only once the directory is written, so a failed page is never counted.
    ++state_->pages;
}

void TiffPageWriter::commit() {
    if (state_->failed || !state_->tiff) {
        throw ImageError(ImageErrorKind::InvalidArgument, "the TIFF file is incomplete");
    }
    if (state_->pages == 0) {
        throw ImageError(ImageErrorKind::InvalidArgument, "no pages to save");
    }
    TIFFFlush(state_->tiff);
    state_->close();
    const QFileInfo target(state_->target);
    // An existing target's permissions are kept; a new file gets owner read-write and read for
    // group and others.
    state_->temp.setPermissions(target.exists() ? target.permissions()
                                                : QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);
    const QByteArray from = QFile::encodeName(state_->temp.fileName());
    const QByteArray to = QFile::encodeName(state_->target);
    // rename() replaces the target in one step; a directory of that name makes it fail.
    if (std::rename(from.constData(), to.constData()) != 0) {
        // After a failed rename the writer is marked failed, and the temporary file is still
        // removed with it.
        state_->failed = true;
        throw ImageError(ImageErrorKind::Io,
                         "cannot write \"" + state_->target.toStdString() + "\"");
    }
    // Auto-removal is switched off only after the rename has succeeded.
    state_->temp.setAutoRemove(false);
}

}  // namespace picadex::imaging
