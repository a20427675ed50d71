/*
 * Turns an image's bytes and an extension hint into a type code and an explicit decoder name,
 * checks the page and the pixel limits, then decodes one frame through MagickCore. LoadImage runs
 * Identify, CheckPage, CheckHeaderSize and DecodeFrame in that order, so a bad page or an
 * oversized header is refused before any pixel is decoded. ProbeImage follows the same path but
 * stops at a header-only ping, except for PNM, which it decodes in full. The file entry points
 * read the whole file into memory with ReadFileBytes and pass its lower-case extension as the
 * hint.
 */
#include "imaging/image_loader.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "imaging/file_names.h"
#include "imaging/format_detection.h"
#include "imaging/imaging_limits.h"
#include "imaging/internal/header_size.h"
#include "imaging/internal/image_attributes.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"
#include "imaging/regular_file.h"

namespace picadex::imaging {

namespace {

// Holds kTypeNone and an empty coder until Identify fills both or throws.
struct Source {
    int code = kTypeNone;
    std::string coder;
};

// Fails in a fixed order: no bytes gives Corrupt, no recognised type gives UnknownFormat, and a
// recognised type without a coder gives Unsupported.
Source Identify(std::span<const uint8_t> bytes, std::string_view hint) {
    if (bytes.empty()) throw ImageError(ImageErrorKind::Corrupt, "the image file is empty");
    Source s;
    s.code = DetectTypeCode(bytes, hint);
    if (s.code == kTypeNone) {
        throw ImageError(ImageErrorKind::UnknownFormat, "not an image format this program reads");
    }
    s.coder = internal::CoderFor(s.code);
    if (s.coder.empty()) {
        throw ImageError(ImageErrorKind::Unsupported,
                         std::string(TypeCodeName(s.code)) + " pictures cannot be decoded here");
    }
    return s;
}

// The product is taken in 64 bits, so 100000 x 100000 (10^10 pixels) cannot wrap around before it
// is compared with MaxPixels. Zero sides are tested first and count as corrupt, not as over the
// limit.
void CheckSize(size_t width, size_t height) {
    const ImagingLimits& limits = CurrentImagingLimits();
    if (width == 0 || height == 0) {
        throw ImageError(ImageErrorKind::Corrupt, "the image has no pixels");
    }
    if (width > limits.MaxWidth || height > limits.MaxHeight ||
        static_cast<uint64_t>(width) * height > limits.MaxPixels) {
        throw ImageError(
            ImageErrorKind::LimitExceeded,
            "the image claims " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(limits.MaxWidth) + " x " +
                std::to_string(limits.MaxHeight) + " and " +
                std::to_string(limits.MaxPixels / 1'000'000) + " megapixels are accepted");
    }
}

// Only these types are pinged for a count; every other type reports one frame without reading the
// bytes.
bool MultiFrame(int code) {
    return code == kTypeTiff || code == kTypeGif || code == kTypeDcx || code == kTypeIco ||
           code == kTypeCur;
}

// PingBlob reads the headers of every frame with the coder fixed to s.coder. No list, or an empty
// one, counts as zero and throws: LimitExceeded when the library hit a resource limit, Corrupt
// otherwise.
int CountFrames(std::span<const uint8_t> bytes, const Source& s) {
    if (!MultiFrame(s.code)) return 1;
    MagickCore::ImageInfo* info = MagickCore::AcquireImageInfo();
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::CopyMagickString(info->magick, s.coder.c_str(), MaxTextExtent);
    MagickCore::Image* list = MagickCore::PingBlob(info, bytes.data(), bytes.size(), exception);
    const size_t count = list ? MagickCore::GetImageListLength(list) : 0;
    // The reason and severity are copied out here because DestroyExceptionInfo below frees them.
    const std::string reason = exception->reason ? exception->reason : "no image in the file";
    const bool limit = exception->severity == MagickCore::ResourceLimitError;
    if (list) MagickCore::DestroyImageList(list);
    MagickCore::DestroyExceptionInfo(exception);
    MagickCore::DestroyImageInfo(info);
    if (count == 0) {
        throw ImageError(limit ? ImageErrorKind::LimitExceeded : ImageErrorKind::Corrupt,
                         "counting pages: " + reason);
    }
    return static_cast<int>(count);
}

// Page 0 returns before any counting, so loads of a first page never ping the file twice. For page
// 2 of a 2-frame GIF, pages is 2 and 2 >= 2 throws, giving the page as 3 (1-based) of 2.
void CheckPage(std::span<const uint8_t> bytes, const Source& s, int page) {
    if (page < 0) throw ImageError(ImageErrorKind::InvalidArgument, "negative page number");
    if (page == 0) return;
    const int pages = CountFrames(bytes, s);
    if (page >= pages) {
        throw ImageError(ImageErrorKind::InvalidArgument,
                         "page " + std::to_string(page + 1) + " asked of a " +
                             std::string(TypeCodeName(s.code)) + " file with " +
                             std::to_string(pages) + " page(s)");
    }
}

// Maps a library severity to this layer's error kinds; anything not listed, including warnings,
// counts as corrupt data.
ImageErrorKind KindOf(MagickCore::ExceptionType severity) {
    switch (severity) {
        case MagickCore::ResourceLimitError:
        case MagickCore::CacheError:
            return ImageErrorKind::LimitExceeded;
        case MagickCore::MissingDelegateError:
        case MagickCore::PolicyError:
            return ImageErrorKind::Unsupported;
        default:
            return ImageErrorKind::Corrupt;
    }
}

// Decodes (or, with ping, reads the header of) frame `page` with an explicit coder: the bytes'
// own claims never pick a different decoder. The decoder may return the frames before the one
// asked for as placeholders; only the asked frame is kept.
Magick::Image DecodeFrame(std::span<const uint8_t> bytes, const Source& s, int page, bool ping,
                          std::vector<std::string>& warnings, const std::string& jpegSize = {}) {
    MagickCore::ImageInfo* info = MagickCore::AcquireImageInfo();
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::CopyMagickString(info->magick, s.coder.c_str(), MaxTextExtent);
    if (!jpegSize.empty()) MagickCore::SetImageOption(info, "jpeg:size", jpegSize.c_str());
    // scene and number_scenes ask for exactly one frame, starting at the page wanted.
    info->scene = static_cast<size_t>(page);
    info->number_scenes = 1;
    MagickCore::Image* list =
        ping ? MagickCore::PingBlob(info, bytes.data(), bytes.size(), exception)
             : MagickCore::BlobToImage(info, bytes.data(), bytes.size(), exception);
    MagickCore::Image* frame = list;
    while (frame && frame->scene != static_cast<size_t>(page)) frame = frame->next;
    if (frame) {
        // The found frame is cut out of the list; rest is left on a neighbour or null, and the
        // list head is found again so that every other frame is destroyed.
        MagickCore::Image* rest = frame;
        MagickCore::RemoveImageFromList(&rest);
        list = rest ? MagickCore::GetFirstImageInList(rest) : nullptr;
    }
    if (list) MagickCore::DestroyImageList(list);
    // Copied before the exception record is destroyed two lines below.
    const MagickCore::ExceptionType severity = exception->severity;
    std::string reason = exception->reason ? exception->reason : "";
    if (exception->description) reason += std::string(" (") + exception->description + ")";
    MagickCore::DestroyExceptionInfo(exception);
    MagickCore::DestroyImageInfo(info);
    const std::string context = ping ? "reading the image header" : "decoding the image";
    // A found frame is still thrown away when the library reports an error-level severity. With no
    // frame and only a warning or nothing reported, the kind is Corrupt, with "the decoder found
    // no image" when the reason is empty.
    if (!frame || severity >= MagickCore::ErrorException) {
        if (frame) MagickCore::DestroyImage(frame);
        throw ImageError(frame || severity >= MagickCore::ErrorException ? KindOf(severity)
                                                                         : ImageErrorKind::Corrupt,
                         context + ": " + (reason.empty() ? "the decoder found no image" : reason));
    }
    // Warning-level reports on a frame that did decode are kept for the caller rather than thrown.
    if (severity >= MagickCore::WarningException) warnings.push_back(reason);
    // Decoders also note damage on the image itself; an image came out, so it is a warning.
    if (frame->exception.severity != MagickCore::UndefinedException) {
        warnings.push_back(frame->exception.reason ? frame->exception.reason : "damaged data");
        MagickCore::ClearMagickException(&frame->exception);
    }
    Magick::Image image(frame);  // takes ownership
    // Checks the sides the decoder actually produced, which also covers formats whose header was
    // only pinged.
    CheckSize(image.columns(), image.rows());
    return image;
}

// Refuses images whose header claims more pixels than the limits allow, before decoding.
// Returns the size the header states (0 x 0 for PNM, whose header is read by hand).
internal::PixelSize CheckHeaderSize(std::span<const uint8_t> bytes, const Source& s, int page,
                                    std::vector<std::string>& warnings) {
    // PNM and PNG sizes are read by hand and checked before the library sees the bytes. A PNG
    // whose size cannot be read falls through to the ping below.
    std::optional<internal::PixelSize> stated;
    if (s.code == kTypePnm) stated = internal::PnmSize(bytes);
    if (s.code == kTypePng) stated = internal::PngSize(bytes);
    if (stated) CheckSize(stated->first, stated->second);
    if (s.code == kTypePnm) {
        if (!stated) throw ImageError(ImageErrorKind::Corrupt, "unreadable PNM header");
        // A PNM never reaches the library ping here; the 0 x 0 it returns keeps LoadImage from
        // forming a JPEG size hint.
        return {0, 0};
    }
    const Magick::Image header = DecodeFrame(bytes, s, page, true, warnings);
    return {header.columns(), header.rows()};
}

}  // namespace

// PNM is loaded in full, since its decode costs little; every other type is only pinged after the
// same page and PNG-size checks that LoadImage makes.
ImageInfo ProbeImage(std::span<const uint8_t> bytes, const LoadOptions& options) {
    internal::EnsureMagickStarted();
    const Source s = Identify(bytes, options.ExtensionHint);
    if (s.code == kTypePnm) {  // uncompressed: decoding costs no more than the file's size
        const Image image = LoadImage(bytes, options);
        return ImageInfo{image.width(), image.height(), image.params()};
    }
    CheckPage(bytes, s, options.Page);
    std::vector<std::string> warnings;
    std::optional<internal::PixelSize> stated;
    if (s.code == kTypePng) stated = internal::PngSize(bytes);
    if (stated) CheckSize(stated->first, stated->second);
    const Magick::Image header = DecodeFrame(bytes, s, options.Page, true, warnings);
    ImageInfo info;
    info.Width = static_cast<int>(header.columns());
    info.Height = static_cast<int>(header.rows());
    // ReadParams is given the raw bytes and the page too, not only the pinged header.
    info.Params = internal::ReadParams(header, s.code, bytes, options.Page);
    return info;
}

Image LoadImage(std::span<const uint8_t> bytes, const LoadOptions& options) {
    internal::EnsureMagickStarted();
    const Source s = Identify(bytes, options.ExtensionHint);
    CheckPage(bytes, s, options.Page);
    Image result;
    internal::ImageImpl& impl = result.impl();
    // Before any pixel is decoded.
    const internal::PixelSize header = CheckHeaderSize(bytes, s, options.Page, impl.warnings);
    std::string jpegSize;
    // The decoder would also enlarge to a larger hint.
    if (s.code == kTypeJpeg && options.SizeHintWidth > 0 && options.SizeHintHeight > 0 &&
        static_cast<size_t>(options.SizeHintWidth) <= header.first &&
        static_cast<size_t>(options.SizeHintHeight) <= header.second) {
        jpegSize =
            std::to_string(options.SizeHintWidth) + "x" + std::to_string(options.SizeHintHeight);
    }
    impl.pixels = DecodeFrame(bytes, s, options.Page, false, impl.warnings, jpegSize);
    impl.params = internal::ReadParams(impl.pixels, s.code, bytes, options.Page);
    // Set only after both the pixels and the parameters are in place; a throw above leaves it
    // unset.
    impl.loaded = true;
    return result;
}

// Needs no page check, and reads no pixels: types outside MultiFrame return 1 without a ping.
int CountPages(std::span<const uint8_t> bytes, std::string_view extensionHint) {
    internal::EnsureMagickStarted();
    return CountFrames(bytes, Identify(bytes, extensionHint));
}

// Opens through OpenRegularFile and refuses a file larger than MaxFileBytes before allocating
// anything. The message gives the limit in whole MiB, so 268435456 bytes reads as 256.
std::vector<uint8_t> ReadFileBytes(const QString& path) {
    QFile file;
    if (QString why; !OpenRegularFile(file, path, &why)) {
        throw ImageError(
            ImageErrorKind::Io,
            "cannot open \"" + DisplayFileName(path).toStdString() + "\": " + why.toStdString());
    }
    const qint64 size = file.size();
    const uint64_t limit = CurrentImagingLimits().MaxFileBytes;
    if (size < 0 || static_cast<uint64_t>(size) > limit) {
        throw ImageError(ImageErrorKind::LimitExceeded, "\"" + path.toStdString() +
                                                            "\" is larger than " +
                                                            std::to_string(limit >> 20) + " MiB");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    qint64 done = 0;
    // Reads until the buffer is full; a read of zero or less, such as from a file that shrank
    // after its size was taken, throws Io.
    while (done < size) {
        const qint64 n = file.read(reinterpret_cast<char*>(bytes.data()) + done, size - done);
        if (n <= 0) {
            throw ImageError(ImageErrorKind::Io, "cannot read \"" + path.toStdString() +
                                                     "\": " + file.errorString().toStdString());
        }
        done += n;
    }
    return bytes;
}

// Takes what follows the last dot: "scan.TIF" gives "tif", "a.tar.gz" gives "gz", and a name
// without a dot gives an empty hint.
std::string ExtensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower().toStdString();
}

// Each file entry point holds the whole file in memory for the duration of the call.
Image LoadImageFile(const QString& path, int page) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return LoadImage(bytes, LoadOptions{ExtensionOf(path), page});
}

ImageInfo ProbeImageFile(const QString& path, int page) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return ProbeImage(bytes, LoadOptions{ExtensionOf(path), page});
}

int CountPagesInFile(const QString& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return CountPages(bytes, ExtensionOf(path));
}

}  // namespace picadex::imaging
