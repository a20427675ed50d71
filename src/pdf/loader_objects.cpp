/*
 * Locates and parses indirect objects in a loaded file's bytes. ReadObjectHeader checks the "n g
 * obj" prefix. Locate, shared by ParseIndirectObject and MeasureIndirectObject, parses the value
 * after that prefix. For a dictionary followed by "stream", Locate bounds the data by the declared
 * Length, or else by the first "endstream". ScanObjectHeaders works back from each "obj" in the
 * whole file to recover headers without any table, and ReadObjectStreamIndex reads the number and
 * offset pairs that open a decoded object stream.
 */
#include "pdf/loader_objects.h"

#include <limits>

#include "pdf/loader_scan.h"
#include "pdf/objects.h"
#include "pdf/parser.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// These slacks bound every white-space skip, so a long run of padding keeps each probe short
// instead of turning it into a scan of the rest of the file.
constexpr std::size_t kHeaderSlack = 64;     // white space allowed before an object header
constexpr std::size_t kEndstreamSlack = 16;  // white space allowed before "endstream"
constexpr std::string_view kEndstream = "endstream";

// A regular byte would continue a word or number, so "obj" followed by one is part of a longer
// word such as "objx", not the keyword.
bool IsRegular(char c) {
    return !IsPdfWhitespace(c) && !Parser::IsDelimiter(static_cast<unsigned char>(c));
}

// True when "endstream" begins after at most 16 white-space bytes from `position`; used to confirm
// that a declared Length lands just before the keyword.
bool EndstreamAt(std::string_view text, std::size_t position) {
    position = SkipPdfWhitespace(text, position, kEndstreamSlack);
    return text.substr(position, kEndstream.size()) == kEndstream;
}

// Where the stream data starts after the "stream" keyword at `position`; nullopt when no
// proper end of line follows it.
std::optional<std::size_t> StreamDataStart(std::string_view text, std::size_t position) {
    // Steps past the six letters of "stream". Only spaces, not other white space, may come before
    // the end of line, and a bare "\r" counts like "\n".
    position += 6;
    while (position < text.size() && text[position] == ' ') ++position;
    if (text.substr(position, 2) == "\r\n") return position + 2;
    if (position < text.size() && (text[position] == '\n' || text[position] == '\r'))
        return position + 1;
    return std::nullopt;
}

}  // namespace

std::optional<ObjectHeader> ReadObjectHeader(std::string_view text, std::size_t position) {
    position = SkipPdfWhitespace(text, position, kHeaderSlack);
    const std::optional<std::uint64_t> number = ReadUnsigned(text, position);
    // Numbers above 2^31-1 are refused so the int32 cast below keeps the value; generations stop
    // at 65535.
    if (!number || *number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    std::size_t gap = SkipPdfWhitespace(text, position, kHeaderSlack);
    // At least one white-space byte must separate the tokens: in "12 0obj" the skip after the
    // generation does not move, so the header fails.
    if (gap == position) return std::nullopt;
    position = gap;
    const std::optional<std::uint64_t> generation = ReadUnsigned(text, position);
    if (!generation || *generation > 65535) return std::nullopt;
    gap = SkipPdfWhitespace(text, position, kHeaderSlack);
    if (gap == position) return std::nullopt;
    position = gap;
    if (text.size() - position < 3) return std::nullopt;
    for (std::size_t k = 0; k < 3; ++k) {
        // OR-ing 0x20 folds upper-case letters to lower, so "OBJ" and "Obj" also match.
        const char c = static_cast<char>(text[position + k] | 0x20);
        if (c != "obj"[k]) return std::nullopt;
    }
    position += 3;
    // Example: "7 0 obj<<" passes because '<' is a delimiter, and end then points at '<'; "7 0
    // objx" fails.
    if (position < text.size() && IsRegular(text[position])) return std::nullopt;
    return ObjectHeader{static_cast<std::int32_t>(*number), static_cast<std::int32_t>(*generation),
                        position};
}

namespace {

// What Locate found: the parsed value and where it ends, the stream data range [dataStart,
// dataEnd) and the overall end. exact turns false when the parser reported damage or the data had
// to be bounded by "endstream".
struct Located {
    TPDFObject* value = nullptr;
    std::size_t valueEnd = 0;  // after the value
    bool stream = false;
    std::size_t dataStart = 0, dataEnd = 0;
    std::size_t end = 0;  // after "endstream" for streams, else after the value
    bool exact = true;
};

std::optional<Located> Locate(TPDFStructure& structure, std::string_view text, std::int32_t number,
                              std::int32_t generation, const LengthLookup& length) {
    // The header is read from offset 0, so `text` must start at the object, allowing at most 64
    // bytes of white space first.
    const std::optional<ObjectHeader> header = ReadObjectHeader(text, 0);
    if (!header || header->number != number || header->generation != generation)
        return std::nullopt;
    Parser parser(structure, text, header->end);
    Located found;
    found.value = parser.ParseObject();
    if (!found.value) return std::nullopt;
    found.valueEnd = found.end = parser.position();
    found.exact = !parser.damaged();
    TPDFDictionary* dictionary = AsDictionary(found.value);
    // A value that is not a dictionary cannot own stream data, so the object ends right after it.
    if (!dictionary) return found;

    const std::size_t position = SkipPdfWhitespace(text, parser.position());
    // A dictionary followed by no "stream", or by "stream" without an end of line, is returned as
    // a plain dictionary.
    if (text.substr(position, 6) != "stream") return found;
    const std::optional<std::size_t> start = StreamDataStart(text, position);
    if (!start) return found;

    // Length goes through the callback so that a reference can be resolved; with no callback the
    // length counts as missing.
    const std::optional<std::uint64_t> declared =
        length ? length(dictionary->GetValue("Length", false)) : std::nullopt;
    // *start never exceeds text.size(), so the subtraction cannot wrap. Example: with data at 40
    // and Length 100, "endstream" must begin between 140 and 156.
    if (declared && *declared <= text.size() - *start &&
        EndstreamAt(text, *start + static_cast<std::size_t>(*declared))) {
        found.dataEnd = *start + static_cast<std::size_t>(*declared);
        found.end = SkipPdfWhitespace(text, found.dataEnd, kEndstreamSlack) + kEndstream.size();
    } else {
        // The declared length is missing or wrong: the data ends before the first "endstream",
        // without the end of line that precedes it.
        const std::size_t at = text.find(kEndstream, *start);
        // With no "endstream" anywhere, the dictionary is returned alone, as though no stream
        // followed it.
        if (at == std::string_view::npos) return found;
        std::size_t stop = at;
        // Trimming one LF and then one CR removes a "\r\n", a lone "\n" or a lone "\r"; for
        // example, "abc\r\nendstream" leaves the data "abc".
        if (stop > *start && text[stop - 1] == '\n') --stop;
        if (stop > *start && text[stop - 1] == '\r') --stop;
        found.dataEnd = stop;
        found.end = at + kEndstream.size();
        found.exact = false;
    }
    found.stream = true;
    found.dataStart = *start;
    return found;
}

}  // namespace

TPDFObject* ParseIndirectObject(TPDFStructure& structure, std::string_view text,
                                std::int32_t number, std::int32_t generation,
                                const LengthLookup& length) {
    const std::optional<Located> found = Locate(structure, text, number, generation, length);
    if (!found) return nullptr;
    if (!found->stream) return found->value;
    TPDFDictionary* dictionary = AsDictionary(found->value);
    TPDFStream* stream = structure.NewStream();
    stream->SetDictionary(dictionary);
    // Length is replaced by the measured size as a direct number, so it agrees with the raw data
    // even when the file held a reference or a wrong value.
    dictionary->SetValue(
        "Length", structure.NewNumber(static_cast<double>(found->dataEnd - found->dataStart)));
    stream->SetRawData(
        std::string(text.substr(found->dataStart, found->dataEnd - found->dataStart)));
    return stream;
}

std::optional<ObjectExtent> MeasureIndirectObject(TPDFStructure& scratch, std::string_view text,
                                                  std::int32_t number, std::int32_t generation,
                                                  const LengthLookup& length) {
    // Parsed objects go into `scratch`; only the end and the exact flag come back.
    const std::optional<Located> found = Locate(scratch, text, number, generation, length);
    if (!found) return std::nullopt;
    return ObjectExtent{found->end, found->exact};
}

std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>> ScanObjectHeaders(
    std::string_view file) {
    std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>> found;
    // Each lower-case "obj" is a candidate; the one inside "endobj" is dropped because the byte
    // before it is not white space.
    for (std::size_t at = file.find("obj"); at != std::string_view::npos;
         at = file.find("obj", at + 3)) {
        if (at + 3 < file.size() && IsRegular(file[at + 3])) continue;
        // Back over white space, the generation, white space and the number.
        std::size_t p = at;
        auto skipBack = [&](auto test) {
            const std::size_t before = p;
            while (p > 0 && test(file[p - 1]) && before - p < kHeaderSlack) --p;
            return before - p;
        };
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (!skipBack(IsPdfWhitespace) || !skipBack(isDigit) || !skipBack(IsPdfWhitespace) ||
            !skipBack(isDigit))
            continue;
        // The number must start a token: in "x12 0 obj" the 'x' rejects the match.
        if (p > 0 && IsRegular(file[p - 1])) continue;
        const std::optional<ObjectHeader> header = ReadObjectHeader(file, p);
        // Reading forward from `p` must end exactly at this "obj", which confirms the backward
        // walk found the same header.
        if (!header || header->end != at + 3) continue;
        // A later header overwrites an earlier one, so each number keeps the last header in the
        // file.
        found[header->number] = {header->generation, p};
    }
    return found;
}

std::optional<ObjectStreamIndex> ReadObjectStreamIndex(std::string_view data, std::int64_t first,
                                                       std::int64_t count) {
    if (first <= 0 || count <= 0 || static_cast<std::uint64_t>(first) > data.size()) {
        return std::nullopt;
    }
    // Every pair takes at least four bytes ("1 0 "), so the count is bounded by the header.
    if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(first) / 3 + 1)
        return std::nullopt;
    // Example: first = 12 admits at most 5 pairs (12 / 3 + 1).
    ObjectStreamIndex index;
    index.first = static_cast<std::size_t>(first);
    const std::string_view head = data.substr(0, index.first);
    const std::size_t body = data.size() - index.first;
    std::size_t position = 0;
    index.objects.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Pairs are read only inside the head, so a head that runs out makes ReadUnsigned fail
        // instead of reading object data.
        position = SkipPdfWhitespace(head, position);
        const std::optional<std::uint64_t> number = ReadUnsigned(head, position);
        position = SkipPdfWhitespace(head, position);
        const std::optional<std::uint64_t> offset = ReadUnsigned(head, position);
        // Offsets count from the start of the body after `first`; an offset equal to the body size
        // is still accepted.
        if (!number || !offset ||
            *number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
            *offset > body) {
            return std::nullopt;
        }
        index.objects.emplace_back(static_cast<std::int32_t>(*number),
                                   static_cast<std::size_t>(*offset));
    }
    return index;
}

}  // namespace pdf
