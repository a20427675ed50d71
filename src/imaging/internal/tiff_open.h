// Private to the image layer: libtiff handles over a named file or over bytes in memory, that
// report through a message instead of printing to the terminal.
#pragma once

#include <QString>

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace picadex::imaging::internal {

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens a regular file without waiting and reads its first directory. libtiff's last error goes
// into `lastError`, which must outlive the handle. `mode` is libtiff's ("rm" reads without
// mapping the file). Throws ImageError: Io when the file cannot be opened, Corrupt when libtiff
// refuses it.
TiffHandle OpenTiffFile(const QString& path, std::string& lastError, const char* mode = "r");

// A new file at `path` to write pages into; null when it cannot be made (`lastError` says why).
TiffHandle CreateTiffFile(const QString& path, std::string& lastError);

// The same over bytes that outlive the handle; null when libtiff refuses them.
TiffHandle OpenTiffBytes(std::span<const uint8_t> bytes, std::string& lastError);

// The directories libtiff can read from the first on, counted up to `limit` + 1 at most (so a
// caller sees the limit passed without walking the rest). A damaged or looping link ends the
// count where the decoder's reading would end. Leaves the handle at the first directory.
uint64_t CountTiffDirectories(TIFF* tiff, uint64_t limit);

}  // namespace picadex::imaging::internal
