// Writing an output file all at once, replacing whatever stands at its name (a link included,
// which is never followed), with the reason of a failure in the system's words.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace pdf {
class ByteSink;
}

namespace picadex::imaging {

// Throws ImageError (Io) naming the file and why; the old file stays as it was.
void WriteOutputFile(const QString& path, const std::function<bool(pdf::ByteSink&)>& write);
void WriteOutputFile(const QString& path, std::span<const uint8_t> bytes);

}  // namespace picadex::imaging
