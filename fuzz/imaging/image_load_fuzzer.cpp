// Loads untrusted bytes as an image. Contract: loading, counting pages and re-encoding never do
// anything worse than throw ImageError, and a loaded image has a size within the limits.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/imaging_limits.h"

using namespace picadex::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        ImagingLimits limits;  // tighter than the program's: fuzz parsing, not arithmetic
        limits.MaxWidth = 2048;
        limits.MaxHeight = 2048;
        limits.MaxPixels = 1'000'000;
        limits.MemoryBytes = 64ull << 20;
        limits.MapBytes = 64ull << 20;
        limits.DiskBytes = 0;
        limits.MaxPages = 64;
        ConfigureImaging(limits);
        return true;
    }();
    (void)configured;
    const std::span<const uint8_t> bytes(data, size);
    // Formats without a signature are chosen by extension; let the input's size pick one.
    const char* hint = size % 2 ? "tga" : "wbmp";
    try {
        const int pages = CountPages(bytes, hint);
        if (pages < 1) std::abort();
        const Image image = LoadImage(bytes, LoadOptions{hint, pages > 1 ? 1 : 0});
        const ImagingLimits& limits = CurrentImagingLimits();
        if (image.width() < 1 || static_cast<uint64_t>(image.width()) > limits.MaxWidth ||
            image.height() < 1 || static_cast<uint64_t>(image.height()) > limits.MaxHeight) {
            std::abort();
        }
        SaveImage(image, kTypePng);
    } catch (const ImageError&) {
    }
    return 0;
}
