// Saving a file all at once: the target gets every byte or keeps what it had.
#pragma once

#include <functional>
#include <string>

#include "pdf/byte_sink.h"

namespace pdf {

// Why a save failed: an errno value, 0 when the writer itself gave up, or this one.
inline constexpr int kSaveTargetNotRegular = -1;

// The reason in the system's words ("No space left on device"); a fixed text for the others.
std::string SaveErrorText(int error);

// Writes `path` so that it either gets all of `write`'s bytes or keeps its old contents. The
// bytes go to an unnamed file in the target's folder (a named hidden one where the file system
// has none), are flushed and synced, and the file is then linked into place, so an interrupted
// save leaves nothing behind. A link at the target name is replaced, never followed; a regular
// file the user owns keeps its permissions, anything else gets those of a new file. Directories
// and special files are refused. On failure `error` (when given) says why.
bool WriteFileAtomically(const std::string& path, const std::function<bool(ByteSink&)>& write,
                         int* error = nullptr);

namespace internal {
// The same with the unnamed file allowed or not, to test the named fallback.
bool WriteFileAtomically(const std::string& path, const std::function<bool(ByteSink&)>& write,
                         int* error, bool allowUnnamed);
}  // namespace internal

}  // namespace pdf
