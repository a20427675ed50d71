// Reading a file's cross-reference information: classic tables, cross-reference streams and
// hybrid files, following "Prev" and "XRefStm" with every count and chain bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/limits.h"
#include "pdf/loader_status.h"

namespace pdf {

struct XrefEntry {
    std::int32_t number = 0;
    std::int32_t generation = 0;
    std::uint64_t offset = 0;  // of the object header (0 for compressed entries)
    bool compressed = false;
    std::int32_t objectStream = 0;
    std::int32_t index = 0;
    // Freed by the newest section that names the number: older entries of it are not used.
    bool free = false;
};

struct XrefData {
    // One entry per object number; the newest section's entry wins, a free one included.
    std::unordered_map<std::int32_t, XrefEntry> entries;
    // Offsets where an object's text certainly ends: sections read and every object offset any
    // section named, superseded ones included.
    std::vector<std::uint64_t> boundaries;
    // Where the newest trailer dictionary's text starts; or, when no usable trailer is in the
    // file, the text of one made up for it.
    std::size_t trailerPosition = 0;
    std::string trailerText;
    // Sections read successfully.
    int sectionsRead = 0;
    // Cross-reference stream objects (number, offset): they describe the source file only.
    std::vector<std::pair<std::int32_t, std::uint64_t>> xrefStreams;
    // Every object stream any section named, superseded entries included.
    std::unordered_set<std::int32_t> objectStreams;
    // The highest object number any section named.
    std::int32_t highestNumber = 0;
};

// The offset "startxref" names; nullopt when none can be found.
std::optional<std::uint64_t> FindStartXref(std::string_view file);

// True when a cross-reference section (the keyword "xref", or the header of a cross-reference
// stream object) stands exactly at `offset`, after at most a little white space.
bool SectionStartsAt(std::string_view file, std::uint64_t offset);

// Reads the sections from `start` on. False when any section of the chain ("Prev" and
// "XRefStm" alike) cannot be read, or a bound is exceeded; `notes` says which and why.
bool ReadCrossReferences(std::string_view file, std::uint64_t start, const Limits& limits,
                         XrefData& data, LoadNotes& notes);

// For a file without usable cross-reference information: every object is taken from its own
// header (the last one of each number), packed objects from the cross-reference streams found,
// and the trailer from the last one naming a catalogue (or made up around the catalogue).
// False when no catalogue can be found.
bool RebuildCrossReferences(std::string_view file, const Limits& limits, XrefData& data,
                            LoadNotes& notes);

}  // namespace pdf
