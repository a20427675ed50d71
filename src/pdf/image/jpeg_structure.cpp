#include "pdf/image/jpeg_structure.h"

#include <cstring>

#include "pdf/image/image_error.h"

namespace pdf {
namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01;

bool IsRestart(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// The offset of the first 0xFF at or after `from`, or the size when there is none.
size_t NextFF(std::span<const uint8_t> file, size_t from) {
    if (from >= file.size()) return file.size();
    const void* hit = std::memchr(file.data() + from, 0xFF, file.size() - from);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - file.data()) : file.size();
}

// Skips a scan's entropy-coded data starting at `pos`: stuffed 0xFF00 bytes, restart markers and
// fill bytes belong to the scan; any other marker ends it. Returns the offset of that marker's
// 0xFF, or the size when the data ends inside the scan. `data` is set when the scan holds any
// byte besides fill bytes.
size_t SkipEntropyData(std::span<const uint8_t> file, size_t pos, bool& data) {
    while (true) {
        const size_t ff = NextFF(file, pos);
        data = data || ff > pos;
        pos = ff;
        if (pos + 1 >= file.size()) return file.size();
        const uint8_t next = file[pos + 1];
        if (next == 0x00 || IsRestart(next)) {
            data = true;
            pos += 2;
        } else if (next == 0xFF) {
            pos += 1;  // a fill byte before a marker
        } else {
            return pos;
        }
    }
}

}  // namespace

size_t FindJpegEnd(std::span<const uint8_t> file) {
    if (file.size() < 2 || file[0] != 0xFF || file[1] != kSoi) {
        throw ImageFormatError("no start-of-image marker");
    }
    // A file whose scan data runs to its end without the end-of-image marker may be whole; an
    // end before any scan data, or inside a segment, is refused here.
    bool scanData = false;
    size_t pos = 2;
    while (true) {
        // Decoders skip stray bytes before a marker; so does the walk.
        pos = NextFF(file, pos);
        while (pos < file.size() && file[pos] == 0xFF) ++pos;  // the marker's 0xFF and fill bytes
        if (pos >= file.size()) {
            if (scanData) return file.size();
            throw ImageFormatError("the file ends before its first scan's data");
        }
        const uint8_t marker = file[pos++];
        if (marker == kEoi) return pos;
        if (marker == kSoi) throw ImageFormatError("a second start-of-image marker");
        if (marker == kTem || IsRestart(marker) || marker == 0x00) continue;
        if (file.size() - pos < 2) {
            throw ImageFormatError(
                "the file ends inside a segment, before its end-of-image marker");
        }
        const size_t length = size_t{file[pos]} << 8 | file[pos + 1];
        if (length < 2) throw ImageFormatError("segment length below 2");
        if (length > file.size() - pos) {
            throw ImageFormatError(
                "the file ends inside a segment, before its end-of-image marker");
        }
        pos += length;
        if (marker == kSos) {
            pos = SkipEntropyData(file, pos, scanData);
            if (pos == file.size()) {
                if (scanData) return pos;
                throw ImageFormatError("the file ends before its first scan's data");
            }
        }
    }
}

}  // namespace pdf
