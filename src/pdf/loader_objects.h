// Reading indirect objects out of a loaded file's bytes: object headers, stream data located
// by "Length" or by "endstream", and the index of an object stream.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pdf {

class TPDFObject;
class TPDFStructure;

struct ObjectHeader {
    std::int32_t number = 0;
    std::int32_t generation = 0;
    std::size_t end = 0;  // position just after "obj"
};

// Reads "number generation obj" at `position`, after at most a little white space. The word
// "obj" is compared without regard to case.
std::optional<ObjectHeader> ReadObjectHeader(std::string_view text, std::size_t position);

// Every "n g obj" header in `file` by object number: the last one in the file (the newest) with
// its generation and offset. Used to find objects a damaged table points beside.
std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>> ScanObjectHeaders(
    std::string_view file);

// The value of a stream's "Length" (a number, or a reference the callback resolves); nullopt
// when it cannot be had.
using LengthLookup = std::function<std::optional<std::uint64_t>(TPDFObject*)>;

// Parses the object whose text (header included) is `text`. The header must name `number` and
// `generation`. A dictionary followed by "stream" becomes a stream when its data can be
// delimited. nullptr when the header does not match or nothing parses.
TPDFObject* ParseIndirectObject(TPDFStructure& structure, std::string_view text,
                                std::int32_t number, std::int32_t generation,
                                const LengthLookup& length);

// Where an indirect object's text ends, for copying it as it is: just after its value, or
// after "endstream" for a stream. `exact` is false when the text is damaged (the parser read
// past a missing "]" or ">>", a stray token) or a stream's data had to be found by its
// "endstream" (its "Length" is wrong): such an object is written anew instead.
struct ObjectExtent {
    std::size_t end = 0;
    bool exact = true;
};
// nullopt when the header does not match or no value parses.
std::optional<ObjectExtent> MeasureIndirectObject(TPDFStructure& scratch, std::string_view text,
                                                  std::int32_t number, std::int32_t generation,
                                                  const LengthLookup& length);

// The object number and offset pairs at the start of a decoded object stream.
struct ObjectStreamIndex {
    std::size_t first = 0;
    std::vector<std::pair<std::int32_t, std::size_t>> objects;
};
// Reads `count` pairs from the first `first` bytes; nullopt when they are not all there or an
// offset points past the data.
std::optional<ObjectStreamIndex> ReadObjectStreamIndex(std::string_view data, std::int64_t first,
                                                       std::int64_t count);

}  // namespace pdf
