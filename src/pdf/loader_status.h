// Why loading an existing PDF file succeeded or failed, and the notes that say where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pdf {

enum class LoadStatus : int {
    kLoaded = 0,
    kCannotLoad = 1,       // not a PDF we can read: header, cross-references, catalogue
    kPasswordRefused = 2,  // encrypted, and neither the empty nor the given password opens it
    kCannotDecrypt = 3,    // encrypted with a handler this engine does not support
    kOutOfMemory = 4,      // the file may be sound: there was not enough memory to read it
};

// One thing the loader found wrong or worked around: what, in which object, at which offset.
struct LoadNote {
    std::string what;
    std::int32_t object = 0;              // 0 when no object is concerned
    std::optional<std::uint64_t> offset;  // byte offset in the file, when known
};

// The notes of one load, bounded so a badly damaged file cannot fill memory with them.
class LoadNotes {
  public:
    static constexpr std::size_t kMaxNotes = 100;

    void Add(std::string what, std::int32_t object = 0,
             std::optional<std::uint64_t> offset = std::nullopt);
    const std::vector<LoadNote>& notes() const { return notes_; }
    bool empty() const { return notes_.empty(); }
    void Clear() {
        notes_.clear();
        dropped_ = 0;
    }
    // Notes not kept once the bound was reached.
    std::size_t dropped() const { return dropped_; }

  private:
    std::vector<LoadNote> notes_;
    std::size_t dropped_ = 0;
};

// "object 5 at offset 142: expected n n obj".
std::string NoteText(const LoadNote& note);

}  // namespace pdf
