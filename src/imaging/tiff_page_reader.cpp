#include "imaging/tiff_page_reader.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/imaging_limits.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"
#include "imaging/internal/tiff_tags.h"
#include "imaging/regular_file.h"

namespace picadex::imaging {

namespace {

std::string Quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

// Reads integers of the file's byte order at any offset; false past the end.
class ChainReader {
  public:
    explicit ChainReader(QFile& file) : file_(file) {}

    bool read(uint64_t at, void* out, size_t n) {
        return file_.seek(static_cast<qint64>(at)) &&
               file_.read(static_cast<char*>(out), static_cast<qint64>(n)) ==
                   static_cast<qint64>(n);
    }
    bool u16(uint64_t at, uint64_t& value) { return number(at, 2, value); }
    bool u32(uint64_t at, uint64_t& value) { return number(at, 4, value); }
    bool u64(uint64_t at, uint64_t& value) { return number(at, 8, value); }
    bool little = true;

  private:
    bool number(uint64_t at, size_t n, uint64_t& value) {
        uint8_t b[8];
        if (!read(at, b, n)) return false;
        value = 0;
        for (size_t i = 0; i < n; ++i) value |= uint64_t{b[little ? i : n - 1 - i]} << (8 * i);
        return true;
    }
    QFile& file_;
};

int CountChain(QFile& file, const QString& path, uint64_t limit) {
    ChainReader in(file);
    uint8_t head[4];
    if (!in.read(0, head, 4) ||
        !((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'))) {
        throw ImageError(ImageErrorKind::Corrupt, Quoted(path) + " is no TIFF file");
    }
    in.little = head[0] == 'I';
    uint64_t version = 0, ifd = 0;
    in.u16(2, version);
    const bool big = version == 43;
    if ((version != 42 && !big) || !(big ? in.u64(8, ifd) : in.u32(4, ifd))) {
        throw ImageError(ImageErrorKind::Corrupt, Quoted(path) + " is no TIFF file");
    }
    // Each directory: an entry count, the entries, the offset of the next (0 ends the chain).
    // A damaged or looping link ends the count as the decoder would end its reading.
    std::unordered_set<uint64_t> seen;
    uint64_t pages = 0;
    while (ifd != 0 && seen.insert(ifd).second) {
        uint64_t entries = 0, next = 0;
        const bool ok = big ? in.u64(ifd, entries) && in.u64(ifd + 8 + entries * 20, next)
                            : in.u16(ifd, entries) && in.u32(ifd + 2 + entries * 12, next);
        if (!ok) break;
        if (++pages > limit) {
            throw ImageError(ImageErrorKind::LimitExceeded,
                             Quoted(path) + " has more than " + std::to_string(limit) +
                                 " pages, the most this program takes from one file");
        }
        ifd = next;
    }
    if (pages == 0) throw ImageError(ImageErrorKind::Corrupt, Quoted(path) + " has no pages");
    return static_cast<int>(pages);
}

// libtiff reports through this handler instead of printing; the last message is kept.
int KeepError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    auto* message = static_cast<std::string*>(user);
    *message = module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

double ToDpi(float value, uint16_t unit) {
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (unit == RESUNIT_CENTIMETER) return std::round(value * 254.0) / 100;
    return unit == RESUNIT_INCH ? value : 0;
}

}  // namespace

int CountTiffPages(const QString& path, uint64_t limit) {
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, &why)) {
        throw ImageError(ImageErrorKind::Io,
                         "cannot open " + Quoted(path) + ": " + why.toStdString());
    }
    return CountChain(file, path, limit);
}

int CountTiffPages(const QString& path) {
    return CountTiffPages(path, CurrentImagingLimits().MaxPages);
}

struct TiffPageReader::State {
    QString path;
    TIFF* tiff = nullptr;
    std::string lastError;
    int count = 0;
    int next = 0;
    bool failed = false;

    ~State() {
        if (tiff) TIFFClose(tiff);
    }

    [[noreturn]] void fail(ImageErrorKind kind, const std::string& what) {
        failed = true;
        throw ImageError(kind, Quoted(path) + ", page " + std::to_string(next + 1) + ": " + what +
                                   (lastError.empty() ? std::string() : " (" + lastError + ")"));
    }
};

TiffPageReader::TiffPageReader(const QString& path) : state_(std::make_unique<State>()) {
    internal::EnsureMagickStarted();
    state_->path = path;
    state_->count = CountTiffPages(path);
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) close(fd);
        throw ImageError(ImageErrorKind::Io, "cannot open " + Quoted(path) + ": " + why);
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &state_->lastError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    state_->tiff = TIFFFdOpenExt(fd, QFile::encodeName(path).constData(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!state_->tiff) {
        close(fd);
        throw ImageError(ImageErrorKind::Corrupt,
                         "cannot read " + Quoted(path) + ": " + state_->lastError);
    }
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
    TIFF* tif = s.tiff;
    s.lastError.clear();
    if (s.next > 0 && !TIFFReadDirectory(tif)) s.fail(ImageErrorKind::Corrupt, "unreadable");
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const ImagingLimits& limits = CurrentImagingLimits();
    if (width == 0 || height == 0) s.fail(ImageErrorKind::Corrupt, "the page has no pixels");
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
    TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &t4);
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
        raster.resize(size_t{width} * height);
    } catch (const std::bad_alloc&) {
        s.fail(ImageErrorKind::LimitExceeded, "out of memory");
    }
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        s.fail(ImageErrorKind::Corrupt, "the pixels cannot be decoded");
    }
    // Packed ABGR words become R, G, B, A bytes in place.
    auto* bytes = reinterpret_cast<uint8_t*>(raster.data());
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
        if (params.SamplesPerPixel - (alpha ? 1 : 0) == 1 && bits <= 16) {
            uint16_t photometric = PHOTOMETRIC_MINISBLACK;
            TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
            if (photometric != PHOTOMETRIC_PALETTE) impl.pixels.colorSpace(Magick::GRAYColorspace);
        }
    });
    impl.params = params;
    impl.loaded = true;
    ++s.next;
    return image;
}

TiffSplitResult SplitTiffFile(const QString& path, const std::function<QString(int)>& pageFile,
                              int typeCode, const TiffSplitProgress& progress) {
    TiffSplitResult result;
    try {
        // A single page is not split: the file itself is the page, whoever decodes it.
        result.pageCount = CountTiffPages(path);
        if (result.pageCount <= 1) return result;
        TiffPageReader reader(path);
        for (int page = 0; page < result.pageCount; ++page) {
            if (progress && !progress(page, result.pageCount)) {
                result.stopped = true;
                return result;
            }
            const QString target = pageFile(page);
            SaveImageFile(reader.next(), target, typeCode);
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
