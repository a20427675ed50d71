/*
 * Reads a multi-page TIFF with libtiff one directory after another. The constructor opens the file
 * and counts its pages against the page limit. Each next() then moves to the following directory,
 * checks the page size against the imaging limits, gathers its parameters and decodes it into an
 * RGBA image. The handle, the page counter, a failure flag and the last libtiff message all live
 * in State, and after a failure every later next() refuses. A page that libtiff's RGBA reader does
 * not take is handed to LoadImageFile by its page number instead. SplitTiffFile drives one reader
 * through every page and saves each page to its own file.
 */
#include "imaging/tiff_page_reader.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/imaging_limits.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"
#include "imaging/internal/tiff_open.h"
#include "imaging/internal/tiff_tags.h"

namespace picadex::imaging {

namespace {

std::string Quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

// The pages of an open file within `limit`; more is refused as soon as the count passes it.
int CountPages(TIFF* tiff, const QString& path, uint64_t limit) {
    const uint64_t pages = internal::CountTiffDirectories(tiff, limit);
    if (pages > limit) {
        throw ImageError(ImageErrorKind::LimitExceeded,
                         Quoted(path) + " has more than " + std::to_string(limit) +
                             " pages, the most this program takes from one file");
    }
    return static_cast<int>(pages);
}

// Returns 0 when the value is zero, negative, NaN (which fails `value > 0`) or infinite, or when
// the unit is neither inch nor centimetre. Centimetre values are multiplied by 2.54 and rounded to
// two decimals, so 118.11 dots per cm gives round(29999.94) / 100 = 300 dpi.
double ToDpi(float value, uint16_t unit) {
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (unit == RESUNIT_CENTIMETER) return std::round(value * 254.0) / 100;
    return unit == RESUNIT_INCH ? value : 0;
}

}  // namespace

int CountTiffPages(const QString& path, uint64_t limit) {
    // Declared before the handle, so it is destroyed after the handle that reports into it.
    std::string lastError;
    const internal::TiffHandle tiff = internal::OpenTiffFile(path, lastError);
    return CountPages(tiff.get(), path, limit);
}

int CountTiffPages(const QString& path) {
    return CountTiffPages(path, CurrentImagingLimits().MaxPages);
}

struct TiffPageReader::State {
    QString path;
    std::string lastError;  // outlives the handle that reports into it
    internal::TiffHandle tiff;
    // Taken once in the constructor; it is never more than the page limit.
    int count = 0;
    // The 0-based page next() reads, and also the page number in fail() messages, shown there as
    // next + 1.
    int next = 0;
    bool failed = false;

    // Sets the failed flag, so every later next() throws InvalidArgument instead of reading on
    // from a directory in an unknown state.
    [[noreturn]] void fail(ImageErrorKind kind, const std::string& what) {
        failed = true;
        throw ImageError(kind, Quoted(path) + ", page " + std::to_string(next + 1) + ": " + what +
                                   (lastError.empty() ? std::string() : " (" + lastError + ")"));
    }
};

TiffPageReader::TiffPageReader(const QString& path) : state_(std::make_unique<State>()) {
    internal::EnsureMagickStarted();
    state_->path = path;
    state_->tiff = internal::OpenTiffFile(path, state_->lastError);
    state_->count = CountPages(state_->tiff.get(), path, CurrentImagingLimits().MaxPages);
    // Messages from opening and counting are dropped, so that they are not attached to the first
    // page's error.
    state_->lastError.clear();
}

TiffPageReader::~TiffPageReader() = default;

int TiffPageReader::pageCount() const {
    return state_->count;
}

int TiffPageReader::nextPage() const {
    return state_->next;
}

Image TiffPageReader::next() {
    State& s = *state_;
    if (s.failed || s.next >= s.count) {
        throw ImageError(ImageErrorKind::InvalidArgument, "no further page in " + Quoted(s.path));
    }
    TIFF* tif = s.tiff.get();
    s.lastError.clear();
    // For page 0 the code takes the current directory as it stands. Every later page advances
    // exactly one directory, so pages can only be read in order.
    if (s.next > 0 && !TIFFReadDirectory(tif)) s.fail(ImageErrorKind::Corrupt, "unreadable");
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const ImagingLimits& limits = CurrentImagingLimits();
    // Width and height stay 0 when the tags are missing, which is caught here.
    if (width == 0 || height == 0) s.fail(ImageErrorKind::Corrupt, "the page has no pixels");
    // The product is taken in 64 bits, so 70000 x 70000 = 4.9e9 cannot wrap around a 32-bit value
    // and slip under MaxPixels.
    if (width > limits.MaxWidth || height > limits.MaxHeight ||
        uint64_t{width} * height > limits.MaxPixels) {
        s.fail(ImageErrorKind::LimitExceeded, "the page claims " + std::to_string(width) + " x " +
                                                  std::to_string(height) +
                                                  " pixels, more than the limits allow");
    }
    ImageParams params;
    params.FileType = kTypeTiff;
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE, unit = RESUNIT_INCH;
    uint32_t t4 = 0;
    float xres = 0, yres = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // t4 stays 0 for every compression other than Group 3 fax.
    if (compression == COMPRESSION_CCITTFAX3) TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &t4);
    // A missing resolution leaves 0, and ToDpi turns that into a DPI of 0.
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
    params.BitsPerSample = bits;
    params.SamplesPerPixel = samples;
    params.Compression = internal::TiffCompressionFromTag(compression, t4);
    params.DpiX = ToDpi(xres, unit);
    params.DpiY = ToDpi(yres, unit);

    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why)) {
        // A layout the page-at-a-time reader does not take: the full decoder reads this page.
        const int page = s.next++;
        return LoadImageFile(s.path, page);
    }
    std::vector<uint32_t> raster;
    try {
        // A bad_alloc becomes a LimitExceeded failure rather than escaping as a plain exception.
        raster.resize(size_t{width} * height);
    } catch (const std::bad_alloc&) {
        s.fail(ImageErrorKind::LimitExceeded, "out of memory");
    }
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        s.fail(ImageErrorKind::Corrupt, "the pixels cannot be decoded");
    }
    // Packed ABGR words become R, G, B, A bytes in place.
    auto* bytes = reinterpret_cast<uint8_t*>(raster.data());
    // Each word is read into p before its bytes are written, and pixel i writes only bytes 4i to
    // 4i+3, which is its own word. The in-place repacking therefore never overwrites a pixel that
    // has not been read yet.
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        const uint8_t rgba[4] = {
            static_cast<uint8_t>(TIFFGetR(p)), static_cast<uint8_t>(TIFFGetG(p)),
            static_cast<uint8_t>(TIFFGetB(p)), static_cast<uint8_t>(TIFFGetA(p))};
        std::memcpy(bytes + 4 * i, rgba, 4);
    }
    Image image;
    internal::ImageImpl& impl = image.impl();
    const bool alpha = extraCount > 0;
    impl.pixels = internal::PixelsFromSamples(width, height, "RGBA", bytes, impl.warnings,
                                              "decoding a TIFF page");
    raster = {};
    internal::RunMagickOn(impl.pixels, impl.warnings, "decoding a TIFF page", [&] {
        impl.pixels.matte(alpha);
        // Only pages with one colour sample (an alpha sample not counted) are marked grey. For
        // example, 2 samples with an extra sample gives 1, while a palette page keeps its decoded
        // colour.
        if (params.SamplesPerPixel - (alpha ? 1 : 0) == 1 && bits <= 16) {
            uint16_t photometric = PHOTOMETRIC_MINISBLACK;
            TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
            if (photometric != PHOTOMETRIC_PALETTE) impl.pixels.colorSpace(Magick::GRAYColorspace);
        }
    });
    impl.params = params;
    impl.loaded = true;
    // The counter advances only after a successful decode, so a failure names the page that
    // failed.
    ++s.next;
    return image;
}

TiffSplitResult SplitTiffFile(const QString& path, const std::function<QString(int)>& pageFile,
                              int typeCode, const TiffSplitProgress& progress) {
    TiffSplitResult result;
    try {
        // A single page is not split: the file itself is the page, whoever decodes it.
        result.pageCount = CountTiffPages(path);
        // The reader is not opened for a single page; pages stays empty.
        if (result.pageCount <= 1) return result;
        TiffPageReader reader(path);
        for (int page = 0; page < result.pageCount; ++page) {
            // Progress is asked before each page, so a stop leaves only the pages already saved.
            if (progress && !progress(page, result.pageCount)) {
                result.stopped = true;
                return result;
            }
            const QString target = pageFile(page);
            SaveImageFile(reader.next(), target, typeCode);
            // A file is listed only after SaveImageFile returns, so pages names only files that
            // were written in full.
            result.pages.append(target);
        }
    } catch (const ImageError& e) {
        result.error = QString::fromUtf8(e.what());
        result.errorKind = e.kind();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace picadex::imaging
