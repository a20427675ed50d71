// Reading a whole file that came from a caller: regular files only, with a size cap.
#pragma once

#include <ctime>

#include <cstdint>
#include <string>

namespace pdf {

struct ReadFileResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    struct timespec modified {};  // of the file the bytes came from
};

// FIFOs, devices and folders are refused; so are files larger than `maxBytes`.
// `buffer`, when given, is reused for the bytes (its contents are overwritten).
ReadFileResult ReadWholeFile(const std::string& path,
                             std::uint64_t maxBytes = std::uint64_t{4} << 30,
                             std::string buffer = {});

}  // namespace pdf
