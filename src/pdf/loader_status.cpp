/*
 * Collects one load's notes up to a fixed bound and formats a note as an optional location
 * followed by its text.
 */
#include "pdf/loader_status.h"

namespace pdf {

void LoadNotes::Add(std::string what, std::int32_t object, std::optional<std::uint64_t> offset) {
    if (notes_.size() >= kMaxNotes) {
        ++dropped_;
        return;
    }
    notes_.push_back({std::move(what), object, offset});
}

std::string NoteText(const LoadNote& note) {
    std::string where;
    // Object 0 means no object, so only positive numbers are named; with neither an object nor an
    // offset the text stands alone.
    if (note.object > 0) where = "object " + std::to_string(note.object);
    if (note.offset) {
        if (!where.empty()) where += ' ';
        where += "at offset " + std::to_string(*note.offset);
    }
    return where.empty() ? note.what : where + ": " + note.what;
}

}  // namespace pdf
