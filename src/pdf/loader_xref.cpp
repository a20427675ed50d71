/*
 * Builds a loaded file's cross-reference data. FindStartXref reads the first section's offset from
 * the file's tail. ReadCrossReferences follows the chain from that offset through each section's
 * Prev and XRefStm links, reading tables and cross-reference streams into one XrefData.
 * RebuildCrossReferences ignores the chain and works from the object headers found in the file.
 * Both use an XrefReader, which records visited section starts to end loops, spends an entry
 * budget tied to the file size, holds free entries back until the section's in-use ones are
 * offered, and keeps the first trailer it sees.
 */
#include "pdf/loader_xref.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "pdf/filters.h"
#include "pdf/loader_objects.h"
#include "pdf/loader_scan.h"
#include "pdf/objects.h"
#include "pdf/parser.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// kTailWindow bounds the search for the last "%%EOF"; kEofWindow bounds both the digits read back
// from it and the fallback search for "startxref".
constexpr std::size_t kTailWindow = 1024;
constexpr std::size_t kEofWindow = 5000;
constexpr std::size_t kSectionWindow = 1024;
constexpr std::size_t kSectionBefore = 10;  // an offset this far past its section still finds it
constexpr std::size_t kStreamProbe = 512;   // where "/XRef" must show in a stream's dictionary
constexpr int kMaxTrailerTries = 64;        // trailers tried in a file read by its headers
constexpr std::size_t kSectionSlack = 64;   // white space allowed before "xref"
// Span searched for "trailer" after a table's entries, and bytes past "trailer" in which a rebuilt
// file's trailer dictionary must parse.
constexpr std::size_t kTrailerWindow = 2048;
// Bytes past "obj" that the dictionary of a cross-reference stream or catalogue may occupy during
// parsing.
constexpr std::size_t kStreamDictionaryWindow = 20480;
// A "trailer" within this many bytes of the next subsection header ends the table.
constexpr std::size_t kSubsectionTrailerWindow = 20;
constexpr int kMaxSections = 1000;
// Fewest bytes counted per table entry, used to refuse counts that the rest of the file could not
// hold.
constexpr std::size_t kMinEntryBytes = 18;
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// A whole, non-negative number that fits `limit`; nullopt for anything else.
std::optional<std::int64_t> WholeNumber(TPDFObject* object, std::int64_t limit) {
    TPDFNumeric* number = AsNumeric(object);
    // Example: 3.0 gives 3, while 3.5, -1, infinity or a value past `limit` give nullopt, as does
    // any object that is not numeric.
    if (!number || !std::isfinite(number->value) || number->value < 0 ||
        number->value > static_cast<double>(limit) || std::floor(number->value) != number->value)
        return std::nullopt;
    return static_cast<std::int64_t>(number->value);
}

bool IsRegularByte(char c) {
    return !IsPdfWhitespace(c) && !Parser::IsDelimiter(static_cast<unsigned char>(c));
}

// Each public entry point below builds a fresh reader, so visited starts, budget and trailer flag
// never carry over between calls.
class XrefReader {
  public:
    // The budget allows one entry per file byte plus 65536, shared by every section this reader
    // reads.
    XrefReader(std::string_view file, const Limits& limits, XrefData& data, LoadNotes& notes)
        : file_(file),
          limits_(limits),
          data_(data),
          scratch_(limits),
          notes_(notes),
          budget_(file.size() + (std::size_t{1} << 16)) {}

    bool Run(std::uint64_t start) {
        std::uint64_t offset = start;
        // Sections are read newest first, from the startxref offset back through Prev, so for any
        // number the newest section's entry is offered before older ones.
        for (int sections = 0;; ++sections) {
            if (sections >= kMaxSections) {
                notes_.Add("more than " + std::to_string(kMaxSections) +
                           " cross-reference sections");
                return false;
            }
            const Section section = ReadSection(offset);
            if (!section.ok) return false;
            if (section.seen) break;  // a loop in the chain ends it
            ++data_.sectionsRead;
            // A hybrid file's stream holds what its table leaves out: losing it loses objects.
            if (section.xrefStream && !ReadSection(*section.xrefStream).ok) return false;
            // Frees count once the section and its stream have named their objects.
            for (const std::int32_t number : pendingFree_) {
                XrefEntry entry;
                entry.number = number;
                entry.free = true;
                Offer(entry);
            }
            pendingFree_.clear();
            if (!section.prev) break;
            offset = *section.prev;
        }
        if (!trailerSeen_) notes_.Add("no trailer dictionary");
        return trailerSeen_;
    }

    // Reads a file without usable sections by its object headers (RebuildCrossReferences).
    bool Rebuild() {
        const auto headers = ScanObjectHeaders(file_);
        std::vector<std::pair<std::size_t, std::int32_t>> newestFirst;
        for (const auto& [number, found] : headers) newestFirst.emplace_back(found.second, number);
        // Sorting through reverse iterators orders by descending offset, so objects later in the
        // file are handled first, and the catalogue fallback below takes the newest catalogue.
        std::sort(newestFirst.rbegin(), newestFirst.rend());
        for (const auto& [offset, number] : newestFirst)
            OfferInUse(number, offset, static_cast<std::uint64_t>(headers.at(number).first));

        // The last trailer that names a catalogue.
        int tries = 0;
        // Trailers are tried from the last one backwards, at most 64 of them, until one whose
        // dictionary has an indirect /Root is accepted. at == 0 ends the walk because rfind from
        // at - 1 would wrap.
        for (std::size_t at = file_.rfind("trailer");
             at != std::string_view::npos && !trailerSeen_ && ++tries <= kMaxTrailerTries;
             at = at == 0 ? std::string_view::npos : file_.rfind("trailer", at - 1)) {
            scratch_.Reset();
            // Cutting the view 2048 bytes past the keyword keeps the parse from running through
            // the rest of the file.
            Parser parser(scratch_, file_.substr(0, at + 7 + kTrailerWindow), at + 7);
            TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
            if (dictionary && AsIndRef(dictionary->GetValue("Root", false))) OfferTrailer(at + 7);
        }
        // Cross-reference streams hold where packed objects are; their own trailers count
        // when no table trailer did.
        for (const auto& [offset, number] : newestFirst) {
            // Only objects whose first 512 bytes mention /XRef are read as streams, and visited_
            // keeps any offset from being read twice.
            if (file_.substr(offset, kStreamProbe).find("/XRef") == std::string_view::npos)
                continue;
            if (!visited_.insert(offset).second) continue;
            const bool hadTrailer = trailerSeen_;
            // When this stream supplied the first trailer but it lacks /Root, the flag is cleared,
            // so a later stream or the catalogue fallback can supply one.
            if (ReadStream(offset).ok && !hadTrailer && trailerSeen_ && !TrailerHasRoot())
                trailerSeen_ = false;
        }
        pendingFree_.clear();  // a file read this way has no history to free anything in
        if (trailerSeen_) return true;

        // No trailer at all: one is made around the newest catalogue.
        for (const auto& [offset, number] : newestFirst) {
            const std::optional<ObjectHeader> header = ReadObjectHeader(file_, offset);
            if (!header) continue;
            scratch_.Reset();
            Parser parser(scratch_, file_.substr(0, header->end + kStreamDictionaryWindow),
                          header->end);
            TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
            if (!dictionary || !dictionary->IsName("Type", "Catalog")) continue;
            // Example: a catalogue in object 12, generation 0, gives "<< /Root 12 0 R >>".
            data_.trailerText = "<< /Root " + std::to_string(header->number) + " " +
                                std::to_string(header->generation) + " R >>";
            notes_.Add("no trailer; the catalogue found is used", header->number, offset);
            return true;
        }
        notes_.Add("no catalogue found in the file");
        return false;
    }

  private:
    // trailerPosition is just past "trailer" for a table and just past "obj" for a stream, so the
    // parse there yields the dictionary that must hold an indirect /Root.
    bool TrailerHasRoot() {
        Parser parser(scratch_, file_, data_.trailerPosition);
        TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
        return dictionary && AsIndRef(dictionary->GetValue("Root", false));
    }

    // ok is false when the section could not be read. seen marks a start already read, which ends
    // the chain without failing. prev and xrefStream are the Prev and XRefStm offsets still to
    // follow.
    struct Section {
        bool ok = false;
        bool seen = false;
        std::optional<std::uint64_t> prev;
        std::optional<std::uint64_t> xrefStream;
    };

    enum class SectionKind { None, Table, Stream };

    // The kind of section at `offset` is what stands there: "xref" or "n g obj".
    SectionKind KindAt(std::size_t offset, std::size_t& start) const {
        // The keyword may follow up to 64 bytes of white space and must not run into a longer
        // word, so "xrefs" is no table.
        const std::size_t keyword = SkipPdfWhitespace(file_, offset, kSectionSlack);
        if (file_.substr(keyword, 4) == "xref" &&
            (keyword + 4 >= file_.size() || !IsRegularByte(file_[keyword + 4]))) {
            start = keyword;
            return SectionKind::Table;
        }
        // Any "n g obj" counts here; ReadStream later requires /Type /XRef.
        if (ReadObjectHeader(file_, offset)) {
            start = offset;
            return SectionKind::Stream;
        }
        return SectionKind::None;
    }

    // An offset a little off (a common fault of hand-edited files): the nearest section start
    // within the window around it.
    SectionKind NearestKind(std::size_t offset, std::size_t& start) const {
        const std::size_t from = offset < kSectionBefore ? 0 : offset - kSectionBefore;
        const std::size_t to = std::min(file_.size(), offset + kSectionWindow);
        SectionKind best = SectionKind::None;
        std::size_t bestDistance = std::string_view::npos;
        // Candidates run from 10 bytes before the offset to 1024 after it, and only bytes that
        // start a token with 'x' or a digit are tried. Example: for offset 100 with sections at 95
        // and 105, the tie keeps 95, found first.
        for (std::size_t p = from; p < to; ++p) {
            const char c = file_[p];
            const bool startsToken = p == 0 || !IsRegularByte(file_[p - 1]);
            if (!startsToken || !(c == 'x' || (c >= '0' && c <= '9'))) continue;
            std::size_t found = 0;
            const SectionKind kind = KindAt(p, found);
            if (kind == SectionKind::None) continue;
            const std::size_t distance = p > offset ? p - offset : offset - p;
            if (distance < bestDistance) {
                best = kind;
                bestDistance = distance;
                start = found;
            }
        }
        return best;
    }

    Section ReadSection(std::uint64_t offset) {
        if (offset >= file_.size()) {
            notes_.Add("cross-reference section lies past the end of the file", 0, offset);
            return {};
        }
        std::size_t start = 0;
        SectionKind kind = KindAt(static_cast<std::size_t>(offset), start);
        if (kind == SectionKind::None) {
            kind = NearestKind(static_cast<std::size_t>(offset), start);
            if (kind == SectionKind::None) {
                notes_.Add("no cross-reference section at its offset", 0, offset);
                return {};
            }
            notes_.Add("cross-reference section found at " + std::to_string(start) +
                           " instead of its offset",
                       0, offset);
        }
        // Loops are caught on the resolved start, not the stated offset, so two offsets that
        // resolve to one section still read it once.
        if (!visited_.insert(start).second) return {true, true, {}, {}};
        Section section = kind == SectionKind::Table ? ReadTable(start) : ReadStream(start);
        if (!section.ok)
            notes_.Add(std::string(kind == SectionKind::Table ? "cross-reference table"
                                                              : "cross-reference stream") +
                           " unreadable",
                       0, start);
        return section;
    }

    Section ReadTable(std::size_t keyword) {
        std::size_t position = keyword + 4;
        for (;;) {
            position = SkipPdfWhitespace(file_, position);
            // Checking for "trailer" before reading numbers keeps the keyword from being taken as
            // a subsection header.
            if (FindWithin(file_, "trailer", position, kSubsectionTrailerWindow) !=
                std::string_view::npos)
                break;
            const std::optional<std::uint64_t> first = ReadUnsigned(file_, position);
            position = SkipPdfWhitespace(file_, position);
            const std::optional<std::uint64_t> count = ReadUnsigned(file_, position);
            // A missing pair or a count of 0 ends the subsections, and the trailer is then looked
            // for from here.
            if (!first || !count || *count == 0) break;
            // Counts are bounded by the bytes that remain and the numbers by 32 bits.
            if (*first > static_cast<std::uint64_t>(kMaxInt32) ||
                *count > (file_.size() - position) / kMinEntryBytes ||
                *first + *count - 1 > static_cast<std::uint64_t>(kMaxInt32) || !Spend(*count))
                return {};
            // Example: with 1000 bytes left, at most 55 entries (1000 / 18) pass the bound. A
            // failed bound or an exhausted budget fails the whole table, not just this subsection.
            for (std::uint64_t k = 0; k < *count; ++k) {
                position = SkipPdfWhitespace(file_, position);
                const std::optional<std::uint64_t> offset = ReadUnsigned(file_, position);
                // At most two white-space bytes may separate an entry's fields, as in "0000000015
                // 00000 n".
                position = SkipPdfWhitespace(file_, position, 2);
                const std::optional<std::uint64_t> generation = ReadUnsigned(file_, position);
                position = SkipPdfWhitespace(file_, position, 2);
                if (!offset || !generation || position >= file_.size()) return {};
                const char type = file_[position++];
                // Any type byte other than 'n' or 'f' fails the whole table.
                if (type != 'n' && type != 'f') return {};
                if (type == 'n') {
                    OfferInUse(static_cast<std::int64_t>(*first + k), *offset, *generation);
                } else {
                    // Frees wait in pendingFree_ until Run offers them, after this section and its
                    // XRefStm stream.
                    pendingFree_.push_back(static_cast<std::int32_t>(*first + k));
                }
            }
        }
        // The trailer must start within 2048 bytes of the last entry; the recorded position is
        // just past the keyword, where the dictionary begins.
        const std::size_t trailer = FindWithin(file_, "trailer", position, kTrailerWindow);
        if (trailer == std::string_view::npos) return {};
        Parser parser(scratch_, file_, trailer + 7);
        TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
        if (!dictionary) return {};
        OfferTrailer(trailer + 7);
        data_.boundaries.push_back(keyword);
        return Links(*dictionary);
    }

    Section ReadStream(std::size_t offset) {
        const std::optional<ObjectHeader> header = ReadObjectHeader(file_, offset);
        if (!header) return {};
        // The dictionary parse sees at most 20480 bytes past "obj".
        const std::string_view head = file_.substr(0, header->end + kStreamDictionaryWindow);
        Parser parser(scratch_, head, header->end);
        TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
        if (!dictionary || !dictionary->IsName("Type", "XRef")) return {};
        const std::optional<std::int64_t> size =
            WholeNumber(dictionary->GetValue("Size", false), kMaxInt32);
        if (!size) return {};

        // Field widths: three of 0 to 8 bytes, not all 0.
        TPDFArray* w = AsArray(dictionary->GetValue("W", false));
        if (!w || w->Count() < 3) return {};
        int widths[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const std::optional<std::int64_t> width = WholeNumber(w->Item(i), 8);
            if (!width) return {};
            widths[i] = static_cast<int>(*width);
        }
        // Example: W [1 2 1] gives 4-byte entries; a width of at most 8 keeps each field within 64
        // bits.
        const std::size_t entryWidth = static_cast<std::size_t>(widths[0] + widths[1] + widths[2]);
        if (entryWidth == 0) return {};

        std::vector<std::pair<std::int64_t, std::int64_t>> subsections;
        if (TPDFArray* index = AsArray(dictionary->GetValue("Index", false))) {
            // An /Index of odd length fails the stream; without /Index a single subsection covers
            // 0 to Size - 1.
            if (index->Count() % 2 != 0) return {};
            for (std::size_t i = 0; i < index->Count(); i += 2) {
                const std::optional<std::int64_t> first = WholeNumber(index->Item(i), kMaxInt32);
                const std::optional<std::int64_t> count =
                    WholeNumber(index->Item(i + 1), kMaxInt32);
                if (!first || !count || (*count > 0 && *first + *count - 1 > kMaxInt32)) return {};
                subsections.emplace_back(*first, *count);
            }
        } else {
            subsections.emplace_back(0, *size);
        }

        // The data runs for a direct "Length" after "stream" and its end of line; without a
        // usable one, up to "endstream".
        std::size_t start = SkipPdfWhitespace(file_, parser.position());
        if (file_.substr(start, 6) != "stream") return {};
        start += 6;
        // A missing end of line is accepted here, and the data then starts right after "stream".
        if (file_.substr(start, 2) == "\r\n") {
            start += 2;
        } else if (start < file_.size() && (file_[start] == '\n' || file_[start] == '\r')) {
            start += 1;
        }
        // Only a direct whole number counts, and only when it fits between the data start and the
        // end of the file; otherwise the data ends before "endstream", with one LF and one CR
        // trimmed.
        std::optional<std::int64_t> length =
            WholeNumber(dictionary->GetValue("Length", false), kMaxInt32);
        if (length &&
            static_cast<std::uint64_t>(*length) > file_.size() - std::min(start, file_.size()))
            length.reset();
        if (!length) {
            const std::size_t end = file_.find("endstream", start);
            if (end == std::string_view::npos) return {};
            std::size_t stop = end;
            if (stop > start && file_[stop - 1] == '\n') --stop;
            if (stop > start && file_[stop - 1] == '\r') --stop;
            length = static_cast<std::int64_t>(stop - start);
        }

        // Decoding is capped by what the declared entries can use (a row filter byte each).
        std::uint64_t entries = 0;
        // The sum of counts stops at 2^40, so the cap's product below cannot overflow.
        for (const auto& [first, count] : subsections)
            entries = std::min<std::uint64_t>(entries + static_cast<std::uint64_t>(count),
                                              std::uint64_t{1} << 40);
        // Example: Size 100 with W [1 2 1] caps decoding at min(maxDecodedBytes, 100 * 5 + 65536)
        // = 66036 bytes.
        Limits tight = limits_;
        tight.maxDecodedBytes = static_cast<std::size_t>(
            std::min<std::uint64_t>(limits_.maxDecodedBytes, entries * (entryWidth + 1) + 65536));
        const std::optional<std::string> decoded = DecodeStreamData(
            file_.substr(start, static_cast<std::size_t>(*length)), *dictionary, tight);
        if (!decoded) return {};

        std::size_t position = 0;
        for (const auto& [first, count] : subsections) {
            for (std::int64_t k = 0; k < count; ++k) {
                // A short stream or a spent budget stops the entries. Neither condition changes
                // afterwards, so each later subsection also stops at its first entry, and the
                // section still counts as read.
                if (decoded->size() - position < entryWidth || !Spend(1)) break;
                std::uint64_t fields[3] = {0, 0, 0};
                for (int f = 0; f < 3; ++f) {
                    // Fields are big-endian: with W [1 2 1], the bytes 01 00 0F 00 give type 1,
                    // offset 15 and generation 0.
                    for (int b = 0; b < widths[f]; ++b)
                        fields[f] =
                            (fields[f] << 8) | static_cast<unsigned char>((*decoded)[position++]);
                }
                // A zero-width type field makes every entry type 1; types other than 0, 1 and 2
                // are skipped.
                const std::uint64_t type = widths[0] == 0 ? 1 : fields[0];
                if (type == 0) {
                    pendingFree_.push_back(static_cast<std::int32_t>(first + k));
                } else if (type == 1) {
                    OfferInUse(first + k, fields[1], fields[2]);
                } else if (type == 2 && fields[1] > 0 &&
                           fields[1] <= static_cast<std::uint64_t>(kMaxInt32) &&
                           fields[2] <= static_cast<std::uint64_t>(kMaxInt32)) {
                    // A type 2 entry names a positive object stream number and the object's index
                    // inside that stream.
                    XrefEntry entry;
                    entry.number = static_cast<std::int32_t>(first + k);
                    // The object stream is recorded before Offer screens this entry's own number.
                    data_.objectStreams.insert(static_cast<std::int32_t>(fields[1]));
                    entry.compressed = true;
                    entry.objectStream = static_cast<std::int32_t>(fields[1]);
                    entry.index = static_cast<std::int32_t>(fields[2]);
                    Offer(entry);
                }
            }
        }
        // The stated offset is listed with the stream's number. The trailer position just past
        // "obj" makes the stream dictionary serve as the trailer.
        data_.xrefStreams.emplace_back(header->number, offset);
        OfferTrailer(header->end);
        data_.boundaries.push_back(offset);
        return Links(*dictionary);
    }

    Section Links(TPDFDictionary& dictionary) {
        Section section;
        section.ok = true;
        if (TPDFObject* prev = dictionary.GetValue("Prev", false)) {
            // A Prev that is present but not a whole number up to kMaxInt32 * 1024 fails the
            // section, while an unusable XRefStm is simply ignored.
            const std::optional<std::int64_t> offset = WholeNumber(prev, kMaxInt32 * 1024LL);
            if (!offset) return {};
            section.prev = static_cast<std::uint64_t>(*offset);
        }
        if (const std::optional<std::int64_t> stream =
                WholeNumber(dictionary.GetValue("XRefStm", false), kMaxInt32 * 1024LL)) {
            section.xrefStream = static_cast<std::uint64_t>(*stream);
        }
        return section;
    }

    // Once the budget runs out, tables fail and streams stop early.
    bool Spend(std::uint64_t entries) {
        if (entries > budget_) return false;
        budget_ -= static_cast<std::size_t>(entries);
        return true;
    }

    void OfferInUse(std::int64_t number, std::uint64_t offset, std::uint64_t generation) {
        // Offsets of 0 or past the end are dropped outright, but an out-of-range generation still
        // leaves the offset in boundaries.
        if (offset == 0 || offset >= file_.size()) return;
        data_.boundaries.push_back(offset);
        if (generation > 65535) return;
        XrefEntry entry;
        // Clamping keeps the cast in range; such numbers still have to pass maxObjectNumber in
        // Offer.
        entry.number = static_cast<std::int32_t>(std::min<std::int64_t>(number, kMaxInt32));
        entry.generation = static_cast<std::int32_t>(generation);
        entry.offset = offset;
        Offer(entry);
    }

    void Offer(const XrefEntry& entry) {
        // Object 0 and numbers above maxObjectNumber are never stored; highestNumber follows the
        // largest number offered past this check.
        if (entry.number <= 0 || entry.number > limits_.maxObjectNumber) return;
        data_.highestNumber = std::max(data_.highestNumber, entry.number);
        data_.entries.emplace(entry.number, entry);
    }

    void OfferTrailer(std::size_t position) {
        // Only the first trailer offered is kept, which in Run is the newest section's.
        if (trailerSeen_) return;
        trailerSeen_ = true;
        data_.trailerPosition = position;
    }

    std::string_view file_;
    const Limits& limits_;
    XrefData& data_;
    TPDFStructure scratch_;
    LoadNotes& notes_;
    // Section starts already read, plus the stream offsets tried in Rebuild, so that nothing is
    // read twice.
    std::unordered_set<std::uint64_t> visited_;
    std::vector<std::int32_t> pendingFree_;
    std::size_t budget_;
    bool trailerSeen_ = false;
};

}  // namespace

std::optional<std::uint64_t> FindStartXref(std::string_view file) {
    // Example: a tail "startxref\n4521\n%%EOF\n" gives 4521, read from the digits just before the
    // last "%%EOF" in the final 1024 bytes.
    const std::size_t tailStart = file.size() > kTailWindow ? file.size() - kTailWindow : 0;
    const std::size_t found = file.substr(tailStart).rfind("%%EOF");
    const std::size_t eof = found == std::string_view::npos ? found : tailStart + found;
    if (eof != std::string_view::npos) {
        // The digits just before the last "%%EOF".
        const std::size_t windowStart = eof > kEofWindow ? eof - kEofWindow : 0;
        std::size_t end = eof;
        while (end > windowStart && IsPdfWhitespace(file[end - 1])) --end;
        std::size_t begin = end;
        // At most 19 digits are taken, the most ReadUnsigned accepts.
        while (begin > windowStart && end - begin < 19 && file[begin - 1] >= '0' &&
               file[begin - 1] <= '9')
            --begin;
        std::size_t position = begin;
        if (begin < end) return ReadUnsigned(file, position);
    }
    // Without digits before "%%EOF", the number after the last "startxref" in the final 5000 bytes
    // is read instead.
    const std::size_t searchFrom = file.size() > kEofWindow ? file.size() - kEofWindow : 0;
    const std::size_t foundKeyword = file.substr(searchFrom).rfind("startxref");
    if (foundKeyword == std::string_view::npos) return std::nullopt;
    const std::size_t keyword = searchFrom + foundKeyword;
    std::size_t position = SkipPdfWhitespace(file, keyword + 9);
    return ReadUnsigned(file, position);
}

bool SectionStartsAt(std::string_view file, std::uint64_t offset) {
    // This is the test KindAt applies, without the nearby search: any object header counts,
    // whether or not it is a cross-reference stream.
    if (offset >= file.size()) return false;
    const std::size_t keyword =
        SkipPdfWhitespace(file, static_cast<std::size_t>(offset), kSectionSlack);
    if (file.substr(keyword, 4) == "xref" &&
        (keyword + 4 >= file.size() || !IsRegularByte(file[keyword + 4])))
        return true;
    return ReadObjectHeader(file, static_cast<std::size_t>(offset)).has_value();
}

bool ReadCrossReferences(std::string_view file, std::uint64_t start, const Limits& limits,
                         XrefData& data, LoadNotes& notes) {
    // `data` and `notes` are filled in place; a false return means the chain from `start` failed
    // or yielded no trailer.
    XrefReader reader(file, limits, data, notes);
    return reader.Run(start);
}

bool RebuildCrossReferences(std::string_view file, const Limits& limits, XrefData& data,
                            LoadNotes& notes) {
    // Fills `data` from the object headers; false when neither a trailer nor a catalogue was
    // found.
    XrefReader reader(file, limits, data, notes);
    return reader.Rebuild();
}

}  // namespace pdf
