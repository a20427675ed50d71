#include "pdf/loader_objects.h"

#include <limits>

#include "pdf/loader_scan.h"
#include "pdf/objects.h"
#include "pdf/parser.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

constexpr std::size_t kHeaderSlack = 64;     // white space allowed before an object header
constexpr std::size_t kEndstreamSlack = 16;  // white space allowed before "endstream"
constexpr std::string_view kEndstream = "endstream";

bool IsRegular(char c) {
    return !IsPdfWhitespace(c) && !Parser::IsDelimiter(static_cast<unsigned char>(c));
}

bool EndstreamAt(std::string_view text, std::size_t position) {
    position = SkipPdfWhitespace(text, position, kEndstreamSlack);
    return text.substr(position, kEndstream.size()) == kEndstream;
}

// Where the stream data starts after the "stream" keyword at `position`; nullopt when no
// proper end of line follows it.
std::optional<std::size_t> StreamDataStart(std::string_view text, std::size_t position) {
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
    if (!number || *number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    std::size_t gap = SkipPdfWhitespace(text, position, kHeaderSlack);
    if (gap == position) return std::nullopt;
    position = gap;
    const std::optional<std::uint64_t> generation = ReadUnsigned(text, position);
    if (!generation || *generation > 65535) return std::nullopt;
    gap = SkipPdfWhitespace(text, position, kHeaderSlack);
    if (gap == position) return std::nullopt;
    position = gap;
    if (text.size() - position < 3) return std::nullopt;
    for (std::size_t k = 0; k < 3; ++k) {
        const char c = static_cast<char>(text[position + k] | 0x20);
        if (c != "obj"[k]) return std::nullopt;
    }
    position += 3;
    if (position < text.size() && IsRegular(text[position])) return std::nullopt;
    return ObjectHeader{static_cast<std::int32_t>(*number), static_cast<std::int32_t>(*generation),
                        position};
}

TPDFObject* ParseIndirectObject(TPDFStructure& structure, std::string_view text,
                                std::int32_t number, std::int32_t generation,
                                const LengthLookup& length) {
    const std::optional<ObjectHeader> header = ReadObjectHeader(text, 0);
    if (!header || header->number != number || header->generation != generation) return nullptr;
    Parser parser(structure, text, header->end);
    TPDFObject* object = parser.ParseObject();
    TPDFDictionary* dictionary = AsDictionary(object);
    if (!dictionary) return object;

    std::size_t position = SkipPdfWhitespace(text, parser.position());
    if (text.substr(position, 6) != "stream") return object;
    const std::optional<std::size_t> start = StreamDataStart(text, position);
    if (!start) return object;

    std::optional<std::size_t> end;
    const std::optional<std::uint64_t> declared =
        length ? length(dictionary->GetValue("Length", false)) : std::nullopt;
    if (declared && *declared <= text.size() - *start &&
        EndstreamAt(text, *start + static_cast<std::size_t>(*declared))) {
        end = *start + static_cast<std::size_t>(*declared);
    } else {
        // The declared length is missing or wrong: the data ends before the first "endstream",
        // without the end of line that precedes it.
        const std::size_t found = text.find(kEndstream, *start);
        if (found == std::string_view::npos) return object;
        std::size_t stop = found;
        if (stop > *start && text[stop - 1] == '\n') --stop;
        if (stop > *start && text[stop - 1] == '\r') --stop;
        end = stop;
    }

    TPDFStream* stream = structure.NewStream();
    stream->SetDictionary(dictionary);
    dictionary->SetValue("Length", structure.NewNumber(static_cast<double>(*end - *start)));
    stream->SetRawData(std::string(text.substr(*start, *end - *start)));
    return stream;
}

std::optional<ObjectStreamIndex> ReadObjectStreamIndex(std::string_view data, std::int64_t first,
                                                       std::int64_t count) {
    if (first <= 0 || count <= 0 || static_cast<std::uint64_t>(first) > data.size()) {
        return std::nullopt;
    }
    // Every pair takes at least four bytes ("1 0 "), so the count is bounded by the header.
    if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(first) / 3 + 1)
        return std::nullopt;
    ObjectStreamIndex index;
    index.first = static_cast<std::size_t>(first);
    const std::string_view head = data.substr(0, index.first);
    const std::size_t body = data.size() - index.first;
    std::size_t position = 0;
    index.objects.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        position = SkipPdfWhitespace(head, position);
        const std::optional<std::uint64_t> number = ReadUnsigned(head, position);
        position = SkipPdfWhitespace(head, position);
        const std::optional<std::uint64_t> offset = ReadUnsigned(head, position);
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
