#include "pdf/image_deflate.h"

#include <libdeflate.h>

#include <memory>

namespace pdf {
namespace {

// Measured on photographs and scans: as small as zlib's level 9 and faster than its default.
constexpr int kLevel = 6;

struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::optional<std::string> DeflateImageData(std::string_view bytes) {
    std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor) return std::nullopt;
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), bytes.size()), '\0');
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), bytes.data(), bytes.size(),
                                                      out.data(), out.size());
    if (size == 0) return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace pdf
