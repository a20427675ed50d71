/*
 * Loads a PDF from bytes. It reads the header version, then reads the cross-reference sections or
 * rebuilds them by scanning object headers, installs the trailer, builds the table of object
 * entries, opens encryption and checks the page tree. Objects are not parsed up front: a
 * LoaderState, kept alive by the document's loadEntry callback, parses each entry on first use. It
 * reads either the entry's byte range in the file or a slice of a decoded object stream.
 * Encryption is opened after the table and before any page is read, because while locked the state
 * refuses every object except the encryption dictionary. Any failure resets the document but keeps
 * its load notes.
 */
#include "pdf/loader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/document.h"
#include "pdf/filters.h"
#include "pdf/loader_objects.h"
#include "pdf/loader_scan.h"
#include "pdf/loader_xref.h"
#include "pdf/page_tree.h"
#include "pdf/parser.h"
#include "pdf/security.h"

namespace pdf {
namespace {

// The header search, the wrapper trim and the linearization check look only at this many leading
// bytes.
constexpr std::size_t kHeaderWindow = 1024;
// Bounds nesting of loads: a stream's Length or an object stream may require loading another
// object first.
constexpr int kMaxLoadDepth = 32;  // objects loaded while loading another (Length, streams)
// Decoded size cap for a single object stream, applied when it is tighter than the document's own
// limit.
constexpr std::size_t kMaxObjectStreamBytes = std::size_t{256} << 20;
constexpr std::size_t kObjectStreamCacheBytes = std::size_t{256} << 20;

// Takes the run of digits and dots at position: "1.7 " gives "1.7", while "1.7.2", ".5" or "5."
// give an empty string. Load treats an empty result as "no version".
std::string VersionRun(std::string_view text, std::size_t position) {
    std::size_t end = position;
    int dots = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
        if (text[end] == '.') ++dots;
        ++end;
    }
    const std::string_view run = text.substr(position, end - position);
    if (run.empty() || dots > 1 || run.front() == '.' || run.back() == '.') return {};
    return std::string(run);
}

// Accepts only finite, non-negative, integral numbers up to 9.0e15, so the cast cannot overflow:
// 12.0 gives 12, while 12.5, -1, NaN or a non-numeric object give nullopt.
std::optional<std::int64_t> WholeNumber(TPDFObject* object) {
    TPDFNumeric* number = AsNumeric(object);
    if (!number || !std::isfinite(number->value) || number->value < 0 || number->value > 9.0e15 ||
        std::floor(number->value) != number->value)
        return std::nullopt;
    return static_cast<std::int64_t>(number->value);
}

// What one load keeps between first uses of objects: the entries by number, decoded object
// streams, and the guard against objects that need themselves to be read.
class LoaderState {
  public:
    explicit LoaderState(TPDFDocument& document) : document_(document) {}

    // Filled by BuildObjectTable. FindObjectStream uses it to find the entry that holds an object
    // stream.
    std::unordered_map<std::int32_t, TPDFIndObj*> byNumber;
    // While encrypted and no password has been accepted, only the encryption dictionary may be
    // read.
    bool locked = false;
    // Stays 0 when the trailer's Encrypt is a direct dictionary rather than a reference.
    std::int32_t encryptionNumber = 0;

    // Returns nullptr instead of recursing when this entry is already being loaded, for example a
    // stream whose Length refers to itself, or when 32 loads are nested. The entry leaves loading_
    // on both normal and exceptional exit, so a later attempt can retry it.
    TPDFObject* Load(TPDFIndObj& entry) {
        // While locked, compressed objects are refused even when their number matches, because
        // reading them would need an object stream.
        if (locked && (entry.number != encryptionNumber || entry.compressed)) return nullptr;
        if (depth_ >= kMaxLoadDepth || !loading_.insert(&entry).second) return nullptr;
        ++depth_;
        TPDFObject* object = nullptr;
        try {
            object = entry.compressed ? LoadCompressed(entry) : LoadPlain(entry);
        } catch (...) {
            --depth_;
            loading_.erase(&entry);
            throw;
        }
        --depth_;
        loading_.erase(&entry);
        return object;
    }

  private:
    struct ObjectStream {
        bool ok = false;
        std::string data;
        ObjectStreamIndex index;
    };

    // The range check is written as length > size - offset rather than offset + length > size, so
    // huge table values cannot wrap.
    TPDFObject* LoadPlain(TPDFIndObj& entry) {
        const std::string_view file = document_.fileBytes;
        if (entry.fileOffset > file.size() || entry.fileLength > file.size() - entry.fileOffset)
            return nullptr;
        const std::string_view text = file.substr(static_cast<std::size_t>(entry.fileOffset),
                                                  static_cast<std::size_t>(entry.fileLength));
        // The parser calls this for a stream's Length. An indirect Length is resolved through the
        // document, which can re-enter Load for another entry under the depth guard.
        auto length = [this](TPDFObject* value) -> std::optional<std::uint64_t> {
            if (TPDFIndRef* ref = AsIndRef(value))
                value = document_.Resolve(ref->objectNumber, ref->objectGeneration);
            const std::optional<std::int64_t> whole = WholeNumber(value);
            if (!whole) return std::nullopt;
            return static_cast<std::uint64_t>(*whole);
        };
        TPDFObject* object = ParseIndirectObject(document_.structure(), text, entry.number,
                                                 entry.generation, length);
        if (!object) {
            document_.loadNotes.Add("no object after its header", entry.number, entry.fileOffset);
            return nullptr;
        }
        TPDFSecurity& security = document_.security();
        int damaged = 0;
        // damaged counts strings or streams that were decrypted only partly. The object is still
        // returned, with a note.
        if (!security.DecryptLoaded(*object, entry.number, entry.generation, damaged)) {
            document_.loadNotes.Add("cannot be decrypted", entry.number, entry.fileOffset);
            return nullptr;
        }
        if (damaged > 0) {
            document_.loadNotes.Add(std::to_string(damaged) +
                                        " encrypted strings or streams are damaged (short or "
                                        "badly padded); kept as well as they could be read",
                                    entry.number, entry.fileOffset);
        }
        // Only the source file's encryption dictionary is left unmarked, since its strings are not
        // decrypted.
        entry.decrypted = !security.IsSourceEncryptionDictionary(entry.number);
        return object;
    }

    // The object's text is the slice from its own offset to the next object's offset within the
    // decoded stream.
    TPDFObject* LoadCompressed(TPDFIndObj& entry) {
        const std::shared_ptr<ObjectStream> stream = FindObjectStream(entry.objectStream);
        const std::string where = "object stream " + std::to_string(entry.objectStream);
        if (!stream || !stream->ok) {
            document_.loadNotes.Add(where + " missing or unreadable", entry.number);
            return nullptr;
        }
        const auto& objects = stream->index.objects;
        const auto index = static_cast<std::size_t>(entry.index);
        // The position recorded in the cross-reference entry must hold the same object number in
        // the stream's index; otherwise the object is reported missing.
        if (entry.index < 0 || index >= objects.size() || objects[index].first != entry.number) {
            document_.loadNotes.Add("not found in " + where, entry.number);
            return nullptr;
        }
        const std::size_t start = stream->index.first + objects[index].second;
        std::size_t end = stream->data.size();
        if (index + 1 < objects.size()) {
            const std::size_t next = stream->index.first + objects[index + 1].second;
            // When offsets are not increasing, the slice runs to the end of the data. For example,
            // with First 40 and offsets 0 and 15, the first object is bytes 40 to 55.
            if (next > start) end = next;
        }
        const std::string_view text = std::string_view(stream->data).substr(start, end - start);
        Parser parser(document_.structure(), text);
        TPDFObject* object = parser.ParseObject();
        if (!object) document_.loadNotes.Add("does not parse in " + where, entry.number);
        if (object) entry.decrypted = document_.security().state() != TPDFSecurity::State::None;
        return object;
    }

    // The decoded object stream, read once and kept; a failure is kept too.
    std::shared_ptr<ObjectStream> FindObjectStream(std::int32_t number) {
        // A cached failure (ok false) is returned as well, so a bad stream is decoded at most
        // once.
        if (auto found = streams_.find(number); found != streams_.end()) return found->second;
        auto stream = std::make_shared<ObjectStream>();
        // Inserted before any work, so every early return below leaves a cached failure.
        streams_[number] = stream;

        auto owner = byNumber.find(number);
        // A stream whose owner is itself compressed is refused: object streams are read only from
        // plain objects.
        if (owner == byNumber.end() || owner->second->compressed) return stream;  // never nested
        TPDFStream* object =
            AsStream(document_.Resolve(owner->second->number, owner->second->generation));
        if (!object || !object->dictionary().IsName("Type", "ObjStm")) return stream;
        const TPDFDictionary& dictionary = object->dictionary();
        const std::optional<std::int64_t> first = WholeNumber(dictionary.GetValue("First", false));
        const std::optional<std::int64_t> count = WholeNumber(dictionary.GetValue("N", false));
        if (!first || !count) return stream;

        // Copies the document limits, lowering only the decoded-size cap for this decode.
        Limits tight = document_.limits();
        tight.maxDecodedBytes = std::min(tight.maxDecodedBytes, kMaxObjectStreamBytes);
        std::optional<std::string> decoded = DecodeStreamData(object->data(), dictionary, tight);
        if (!decoded) return stream;
        std::optional<ObjectStreamIndex> index = ReadObjectStreamIndex(*decoded, *first, *count);
        if (!index) return stream;

        // When adding this stream would pass the cache bound, every cached stream, failures
        // included, is dropped and only this one is kept. Example: 200 MiB cached plus 100 MiB new
        // leaves 100 MiB. Callers holding a shared_ptr keep evicted data alive.
        if (cachedBytes_ + decoded->size() > kObjectStreamCacheBytes) {
            streams_.clear();
            cachedBytes_ = 0;
            streams_[number] = stream;
        }
        cachedBytes_ += decoded->size();
        stream->data = std::move(*decoded);
        stream->index = std::move(*index);
        stream->ok = true;
        return stream;
    }

    TPDFDocument& document_;
    std::unordered_map<std::int32_t, std::shared_ptr<ObjectStream>> streams_;
    std::size_t cachedBytes_ = 0;
    // Entries whose load is in progress; re-entering one returns nullptr.
    std::unordered_set<const TPDFIndObj*> loading_;
    int depth_ = 0;
};

// Turns the merged cross-reference entries into document entries. Free entries and cross-reference
// streams are skipped. Each plain entry is checked against the header at its offset, or relocated
// using a one-time scan. Its byte length runs to the next known start.
void BuildObjectTable(TPDFDocument& document, const XrefData& xref, LoaderState& state) {
    const std::string_view file = document.fileBytes;
    std::vector<XrefEntry> plain;
    std::vector<const XrefEntry*> compressed;
    // Scanned lazily: files whose offsets all match never pay for a full scan.
    std::optional<std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>>> scanned;
    const std::unordered_set<std::int32_t>& objectStreams = xref.objectStreams;
    for (const auto& [number, entry] : xref.entries) {
        if (entry.free) continue;  // freed by an update: stays deleted
        if (entry.compressed) {
            compressed.push_back(&entry);
            continue;
        }
        // Cross-reference streams describe the source file only; they are not copied.
        const bool isXrefStream =
            std::find(xref.xrefStreams.begin(), xref.xrefStreams.end(),
                      std::make_pair(entry.number, entry.offset)) != xref.xrefStreams.end();
        if (isXrefStream) continue;
        const std::optional<ObjectHeader> header =
            ReadObjectHeader(file, static_cast<std::size_t>(entry.offset));
        // Kept only when the header at the offset has the same number and generation.
        if (header && header->number == entry.number && header->generation == entry.generation) {
            plain.push_back(entry);
            continue;
        }
        // The table points beside the object: the file's own header of that number tells where.
        if (!scanned) scanned = ScanObjectHeaders(file);
        const auto found = scanned->find(entry.number);
        // Dropped when the scan never saw that number or saw it with another generation.
        if (found == scanned->end() || found->second.first != entry.generation) {
            document.loadNotes.Add("expected \"" + std::to_string(entry.number) + " " +
                                       std::to_string(entry.generation) +
                                       " obj\" at the offset the table gives; object dropped",
                                   entry.number, entry.offset);
            continue;
        }
        document.loadNotes.Add("found at " + std::to_string(found->second.second) +
                                   ", not at the offset the table gives",
                               entry.number, entry.offset);
        XrefEntry moved = entry;
        moved.offset = found->second.second;
        plain.push_back(moved);
    }
    auto byOffset = [](const XrefEntry& a, const XrefEntry& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.number < b.number;
    };
    // Sorted by offset, with number breaking ties, so entries are added in file order.
    std::sort(plain.begin(), plain.end(), byOffset);
    std::sort(compressed.begin(), compressed.end(),
              [](const XrefEntry* a, const XrefEntry* b) { return a->number < b->number; });

    // Offsets a damaged table gives may point into an object: only real starts end one.
    std::vector<std::uint64_t> ends;
    for (const std::uint64_t boundary : xref.boundaries) {
        // A section boundary counts as an end only when a section really starts there.
        if (SectionStartsAt(file, boundary)) ends.push_back(boundary);
    }
    for (const XrefEntry& entry : plain) ends.push_back(entry.offset);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

    for (const XrefEntry* entry : compressed) {
        // Compressed objects always get generation 0. Entries the document does not add are
        // skipped.
        TPDFIndObj* added = document.AddLoadedEntry(entry->number, 0);
        if (!added) continue;
        added->compressed = true;
        added->objectStream = entry->objectStream;
        added->index = entry->index;
        state.byNumber[entry->number] = added;
    }
    for (const XrefEntry& entry : plain) {
        TPDFIndObj* added = document.AddLoadedEntry(entry.number, entry.generation);
        if (!added) continue;
        // Example: objects at 100 and 250 and a section at 400 give the object at 250 a length of
        // 150. The last object runs to the end of the file.
        auto next = std::upper_bound(ends.begin(), ends.end(), entry.offset);
        const std::uint64_t end = next == ends.end() ? file.size() : *next;
        added->fileOffset = entry.offset;
        added->fileLength = end - entry.offset;
        // Marks plain objects that are themselves object streams.
        added->sourceOnly = objectStreams.count(entry.number) > 0;
        state.byNumber[entry.number] = added;
    }
    // New objects are then numbered above the highest number the sections listed.
    document.ReserveNumbers(xref.highestNumber);
}

// Without trailerText, the trailer is parsed from the file at trailerPosition; otherwise
// trailerText is parsed from its start. Keys that describe the cross-reference structure are
// removed, so only document-level entries remain.
bool InstallTrailer(TPDFDocument& document, const XrefData& xref) {
    const std::string_view text =
        xref.trailerText.empty() ? std::string_view(document.fileBytes) : xref.trailerText;
    Parser parser(document.structure(), text, xref.trailerText.empty() ? xref.trailerPosition : 0);
    TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
    if (!dictionary) return false;
    TPDFDictionary& trailer = document.trailer();
    trailer.CopyEntries(*dictionary);
    for (const char* key :
         {"Prev", "Type", "W", "Index", "Length", "Filter", "DecodeParms", "XRefStm"})
        trailer.RemoveKey(key);
    return true;
}

// Offers the empty password and then the caller's; the file key stays with the document.
LoadStatus OpenEncryption(TPDFDocument& document, LoaderState& state, std::string_view password) {
    TPDFObject* entry = document.trailer().GetValue("Encrypt", false);
    if (!entry) return LoadStatus::kLoaded;
    // Locked before the dictionary is read, so reading it can load only the encryption object.
    state.locked = true;
    if (TPDFIndRef* ref = AsIndRef(entry)) state.encryptionNumber = ref->objectNumber;
    TPDFSecurity& security = document.security();
    security.ReadDictionary(document);
    if (security.state() != TPDFSecurity::State::Supported) {
        document.loadNotes.Add("encrypted with a method this program does not support");
        return LoadStatus::kCannotDecrypt;
    }
    security.MarkSourceEncrypted();
    // The empty password is tried first. The caller's password is tried only when that fails and
    // the caller gave one.
    bool accepted = security.TestPassword("") != TPDFSecurity::kNeither;
    if (!accepted && !password.empty())
        accepted = security.TestPassword(password) != TPDFSecurity::kNeither;
    if (!accepted) {
        document.loadNotes.Add("encrypted, and the password was not accepted");
        return LoadStatus::kPasswordRefused;
    }
    // Unlocked only on acceptance. On every failure Load stops, and LoadDocument resets the
    // document.
    state.locked = false;
    return LoadStatus::kLoaded;
}

// A linearized file is saved as an ordinary one: its parameter dictionary is emptied.
void ForgetLinearization(TPDFDocument& document) {
    const std::string_view head = std::string_view(document.fileBytes).substr(0, kHeaderWindow);
    if (head.find("/Linearized") == std::string_view::npos) return;
    // Only the first header in the window decides. Digits that continue a number are skipped, so
    // "12 0 obj" is tried at '1' only. After one header is found, the function returns whether or
    // not that object is linearization data.
    for (std::size_t p = 0; p < head.size(); ++p) {
        if (head[p] < '0' || head[p] > '9' || (p > 0 && head[p - 1] >= '0' && head[p - 1] <= '9'))
            continue;
        const std::optional<ObjectHeader> header = ReadObjectHeader(head, p);
        if (!header) continue;
        TPDFDictionary* dictionary =
            AsDictionary(document.Resolve(header->number, header->generation));
        if (dictionary && dictionary->Has("Linearized")) {
            document.linearized = true;
            std::vector<std::string> keys;
            // Keys are collected first so entries() is not changed while it is iterated.
            for (const auto& [name, value] : dictionary->entries()) keys.push_back(name->value);
            for (const std::string& key : keys) dictionary->RemoveKey(key);
        }
        return;
    }
}

LoadStatus Load(TPDFDocument& document, std::string_view password) {
    LoadNotes& notes = document.loadNotes;
    document.version = ReadHeaderVersion(document.fileBytes);
    if (document.version.empty()) {
        notes.Add("no \"%PDF-\" header with a version in the first 1024 bytes");
        return LoadStatus::kCannotLoad;
    }

    // Bytes before the header (a mail or upload wrapper) usually shift every offset with it:
    // offsets then count from the header.
    const std::size_t header = document.fileBytes.substr(0, kHeaderWindow).find("%PDF-");
    std::optional<std::uint64_t> start = FindStartXref(document.fileBytes);
    // The wrapper is removed only when startxref misses a section but hits one after adding the
    // header's position. Example: with a 50-byte wrapper and startxref 1000, there is no section
    // at 1000 but there is one at 1050, so 50 bytes are erased.
    if (header != std::string::npos && header > 0 && start &&
        !SectionStartsAt(document.fileBytes, *start) &&
        SectionStartsAt(document.fileBytes, *start + header)) {
        notes.Add(std::to_string(header) + " bytes before the header; offsets count from it");
        document.fileBytes.erase(0, header);
        // Searched again because erasing moved the end of the data.
        start = FindStartXref(document.fileBytes);
    }
    const std::string_view file = document.fileBytes;
    if (!start) notes.Add("no \"startxref\" at the end of the file");

    XrefData xref;
    if (!start || !ReadCrossReferences(file, *start, document.limits(), xref, notes)) {
        // An older section that fails would lose what it lists: that is no file to go on with.
        if (xref.sectionsRead > 0) return LoadStatus::kCannotLoad;
        notes.Add("cross-reference information unreadable; objects are found by their headers");
        xref = XrefData();
        if (!RebuildCrossReferences(file, document.limits(), xref, notes))
            return LoadStatus::kCannotLoad;
    }
    if (!InstallTrailer(document, xref)) {
        notes.Add("trailer is not a dictionary", 0, xref.trailerPosition);
        return LoadStatus::kCannotLoad;
    }

    // Shared with the loadEntry callback so the state outlives this call and serves later reads.
    auto state = std::make_shared<LoaderState>(document);
    BuildObjectTable(document, xref, *state);
    document.loadEntry = [state](TPDFIndObj& entry) { return state->Load(entry); };

    // The password comes before any page is read.
    const LoadStatus encryption = OpenEncryption(document, *state, password);
    if (encryption != LoadStatus::kLoaded) return encryption;

    // Read through loadEntry, which is possible only after encryption has unlocked the state.
    TPDFDictionary* catalog = document.trailer().GetDictionary("Root");
    TPDFDictionary* pages = catalog ? catalog->GetDictionary("Pages") : nullptr;
    if (!pages) {
        notes.Add(catalog ? "catalogue has no page tree" : "no catalogue (trailer \"Root\")");
        return LoadStatus::kCannotLoad;
    }
    // Runs after encryption, because Resolve is refused while locked.
    ForgetLinearization(document);
    document.pageTree().SetRoot(pages);
    if (document.pageTree().PageCount() < 1) {
        notes.Add("page tree holds no page");
        return LoadStatus::kCannotLoad;
    }
    return LoadStatus::kLoaded;
}

}  // namespace

// Accepts "%PDF-" in the first 1024 bytes, or a PostScript header followed shortly by "PDF-". The
// version run is read from just after either marker.
std::string ReadHeaderVersion(std::string_view file) {
    const std::string_view head = file.substr(0, kHeaderWindow);
    if (const std::size_t pdf = head.find("%PDF-"); pdf != std::string_view::npos)
        return VersionRun(file, pdf + 5);
    if (const std::size_t ps = head.find("%!PS-Adobe-"); ps != std::string_view::npos) {
        const std::size_t pdf = FindWithin(file, "PDF-", ps + 11, 20);
        if (pdf != std::string_view::npos) return VersionRun(file, pdf + 4);
    }
    return {};
}

// Every path leaves either a loaded document or a reset one whose only content is the load notes.
// Running out of memory is reported separately from a damaged file.
LoadStatus LoadDocument(TPDFDocument& document, std::string bytes, std::string_view password) {
    document.Reset();
    document.fileBytes = std::move(bytes);
    LoadStatus status = LoadStatus::kCannotLoad;
    try {
        status = Load(document, password);
    } catch (const std::bad_alloc&) {
        // Not a damaged file: the machine ran short.
        document.loadNotes.Add("not enough memory to read the file");
        status = LoadStatus::kOutOfMemory;
    } catch (...) {
        document.loadNotes.Add("internal failure while reading the file");
        status = LoadStatus::kCannotLoad;
    }
    if (status != LoadStatus::kLoaded) {
        // The notes are moved out around Reset so the caller can still read why loading failed.
        LoadNotes notes = std::move(document.loadNotes);
        document.Reset();
        document.loadNotes = std::move(notes);
    }
    return status;
}

LoadStatus TPDFDocument::LoadFromBytes(std::string bytes, std::string_view password) {
    return LoadDocument(*this, std::move(bytes), password);
}

}  // namespace pdf
