/*
 * Holds one document's numbered objects and writes them out as a PDF file. Entries sit in table_
 * in the order they were added or loaded, and byNumber_ finds them by number. An entry's object is
 * either in memory, kept as frozen text, or still in the source file, where Resolve brings it in
 * through the loader's callback. Write flushes page content, then emits the header and each entry
 * through WriteEntry. It follows with a classic cross-reference table built from the offsets
 * BeginEntry records, and ends with the trailer; highest_ fixes the table's size.
 */
#include "pdf/document.h"

#include <charconv>

#include "pdf/atomic_file.h"
#include "pdf/image_resource.h"
#include "pdf/loader_objects.h"
#include "pdf/page_tree.h"
#include "pdf/parser.h"
#include "pdf/random_bytes.h"
#include "pdf/security.h"

namespace pdf {
namespace {

// Cross-reference offsets are ten-digit fields, so no object may start past this position.
constexpr std::uint64_t kMaxXrefOffset = 9999999999ULL;  // ten digits

// Left-pads with zeros to `width` and leaves longer values as they are. Example: Padded(42, 10)
// gives "0000000042".
std::string Padded(std::uint64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string ObjectHeaderText(std::int32_t number, std::int32_t generation) {
    return std::to_string(number) + ' ' + std::to_string(generation) + " obj\n";
}

}  // namespace

// The structure's callbacks are bound before anything is created, so references and new indirect
// objects made through the structure go through this document.
TPDFDocument::TPDFDocument(const Limits& limits)
    : limits_(&limits), structure_(limits), security_(std::make_unique<TPDFSecurity>()) {
    BindCallbacks();
    trailer_ = structure_.NewDictionary();
    pageTree_ = std::make_unique<TPDFPageTree>(*this);
}

TPDFDocument::~TPDFDocument() = default;

// Created on first use, so a document that never spills opens no scratch file.
SpillFile& TPDFDocument::spill() {
    if (!spill_) spill_ = std::make_unique<SpillFile>();
    return *spill_;
}

void TPDFDocument::BindCallbacks() {
    structure_.OnRefLookup = [this](std::int32_t number, std::int32_t generation) {
        return Resolve(number, generation);
    };
    // A failed registration is reported as number 0, generation 0.
    structure_.OnNewIndirect = [this](TPDFObject* object) -> std::pair<std::int32_t, std::int32_t> {
        TPDFIndObj* entry = AddIndirect(object);
        if (!entry) return {0, 0};
        return {entry->number, entry->generation};
    };
}

// The page tree drops its root first, while the objects it points at still exist. The structure is
// then reset, and a fresh trailer and page tree are made over it.
void TPDFDocument::Reset() {
    pageTree_->SetRoot(nullptr);
    images.clear();
    fonts.clear();
    capturedPages.clear();
    table_.clear();
    byNumber_.clear();
    highest_ = 0;
    structure_.Reset();
    fileBytes.clear();
    version.clear();
    linearized = false;
    loadNotes.Clear();
    loadEntry = nullptr;
    security_ = std::make_unique<TPDFSecurity>();
    trailer_ = structure_.NewDictionary();
    pageTree_ = std::make_unique<TPDFPageTree>(*this);
}

// Objects are numbered in the order they are first referenced: the page tree root is 1, the page
// 2, the catalogue 3 and the information dictionary 4, so Size ends at 5. The resources dictionary
// stays direct inside the page, and both boxes are 612 by 792 points.
void TPDFDocument::NewDocumentTemplate() {
    Reset();
    version = "1.4";
    TPDFDictionary* info = structure_.NewDictionary();
    TPDFDictionary* catalog = structure_.NewDictionary();
    TPDFDictionary* root = structure_.NewDictionary();
    TPDFDictionary* page = structure_.NewDictionary();
    TPDFDictionary* resources = structure_.NewDictionary();

    TPDFIndRef* rootRef = ReferenceTo(root);
    page->SetValue("Type", structure_.CommonName("Page"));
    page->SetValue("Parent", rootRef);
    page->SetValue("MediaBox", structure_.NewArray({0, 0, 612, 792}));
    page->SetValue("CropBox", structure_.NewArray({0, 0, 612, 792}));
    resources->SetValue("ProcSet", structure_.ParseText("[ /PDF /Text /ImageB /ImageC /ImageI ]"));
    page->SetValue("Resources", resources);

    root->SetValue("Type", structure_.CommonName("Pages"));
    root->SetValue("Count", structure_.NewNumber(1));
    TPDFArray* kids = structure_.NewArray();
    kids->Append(ReferenceTo(page));
    root->SetValue("Kids", kids);

    catalog->SetValue("Type", structure_.CommonName("Catalog"));
    // A separate reference object with the root's number and generation, made by the structure
    // instead of reusing rootRef.
    catalog->SetValue("Pages",
                      structure_.NewReference(rootRef->objectNumber, rootRef->objectGeneration));

    // Random, so documents made in the same instant never share an identifier.
    TPDFString* id = structure_.NewString(RandomBytes(16), true);
    // The same string fills both identifier entries.
    TPDFArray* ids = structure_.NewArray();
    ids->Append(id);
    ids->Append(id);

    trailer_->SetValue("Root", ReferenceTo(catalog));
    trailer_->SetValue("Info", ReferenceTo(info));
    trailer_->SetValue("ID", ids);
    pageTree_->SetRoot(root);
}

// Rejects null objects, objects that are already indirect and objects owned by another structure.
// Numbers run on from highest_ with generation 0. The trailer's Size is kept at highest_ + 1, and
// is created first when it is missing or not a number. Example: with highest_ 7 the object becomes
// 8 0 and Size becomes 9.
TPDFIndObj* TPDFDocument::AddIndirect(TPDFObject* object) {
    if (!object || object->indirect || &object->owner() != &structure_) return nullptr;
    if (highest_ >= limits_->maxObjectNumber) return nullptr;
    if (!AsNumeric(trailer_->GetValue("Size", false)))
        trailer_->SetValue("Size", structure_.NewNumber(1));
    auto entry = std::make_unique<TPDFIndObj>();
    entry->document = this;
    entry->number = highest_ + 1;
    entry->generation = 0;
    entry->inMemory = true;
    entry->object = object;
    object->indirect = true;
    object->number = entry->number;
    object->generation = 0;
    highest_ = entry->number;
    byNumber_[entry->number] = entry.get();
    table_.push_back(std::move(entry));
    AsNumeric(trailer_->GetValue("Size", false))->value = highest_ + 1.0;
    return table_.back().get();
}

// Each call makes a new reference object, even for an object that is already indirect.
TPDFIndRef* TPDFDocument::ReferenceTo(TPDFObject* object) {
    if (!object) return nullptr;
    if (!object->indirect && !AddIndirect(object)) return nullptr;
    return structure_.NewReference(object->number, object->generation);
}

// Only an exact generation match counts; another generation of the same number gives nullptr.
TPDFIndObj* TPDFDocument::FindEntry(std::int32_t number, std::int32_t generation) {
    auto found = byNumber_.find(number);
    if (found == byNumber_.end() || found->second->generation != generation) return nullptr;
    return found->second;
}

// The entry starts with no object and inMemory false. highest_ is raised so numbers made later
// come after every loaded one.
TPDFIndObj* TPDFDocument::AddLoadedEntry(std::int32_t number, std::int32_t generation) {
    if (number < 1 || number > limits_->maxObjectNumber || byNumber_.count(number)) return nullptr;
    auto entry = std::make_unique<TPDFIndObj>();
    entry->document = this;
    entry->number = number;
    entry->generation = generation;
    highest_ = std::max(highest_, number);
    byNumber_[number] = entry.get();
    table_.push_back(std::move(entry));
    return table_.back().get();
}

// Capped at maxObjectNumber, and never lowers highest_.
void TPDFDocument::ReserveNumbers(std::int32_t number) {
    highest_ = std::max(highest_, std::min(number, limits_->maxObjectNumber));
}

// An in-memory entry is returned unless its object was released. Otherwise the object is parsed
// from frozen text or fetched through loadEntry, then bound to the entry's number and generation.
// An object that comes back already indirect is refused.
TPDFObject* TPDFDocument::Resolve(std::int32_t number, std::int32_t generation) {
    TPDFIndObj* entry = FindEntry(number, generation);
    if (!entry) return nullptr;
    if (entry->inMemory)
        return entry->object && !entry->object->released() ? entry->object : nullptr;
    TPDFObject* object = nullptr;
    if (entry->frozen) {
        // Frozen text is ours: a stream's Length is a direct number.
        object =
            ParseIndirectObject(structure_, entry->frozenText, entry->number, entry->generation,
                                [](TPDFObject* length) -> std::optional<std::uint64_t> {
                                    // Only a direct, non-negative number is accepted as the
                                    // Length; no reference is followed here.
                                    TPDFNumeric* value = AsNumeric(length);
                                    if (!value || value->value < 0) return std::nullopt;
                                    return static_cast<std::uint64_t>(value->AsInt64());
                                });
    } else if (loadEntry) {
        object = loadEntry(*entry);
    }
    if (!object || object->indirect) return nullptr;
    object->indirect = true;
    object->number = entry->number;
    object->generation = entry->generation;
    entry->object = object;
    entry->inMemory = true;
    // The frozen text is dropped once the object is live again; FreezeEntry can make new text
    // later.
    entry->frozen = false;
    entry->frozenText.clear();
    return object;
}

void TPDFDocument::ParseAll() {
    // Indexed rather than iterated, so entries appended to table_ while resolving are visited too.
    for (std::size_t i = 0; i < table_.size(); ++i)
        Resolve(table_[i]->number, table_[i]->generation);
}

TPDFDictionary* TPDFDocument::Catalog() {
    // Reuses an existing Root dictionary; otherwise a new one is made indirect and linked. It is
    // returned unlinked only when ReferenceTo fails.
    if (TPDFDictionary* catalog = trailer_->GetDictionary("Root")) return catalog;
    TPDFDictionary* catalog = structure_.NewDictionary();
    if (TPDFIndRef* ref = ReferenceTo(catalog)) trailer_->SetValue("Root", ref);
    return catalog;
}

TPDFDictionary* TPDFDocument::Information() {
    if (TPDFDictionary* info = trailer_->GetDictionary("Info")) return info;
    TPDFDictionary* info = structure_.NewDictionary();
    if (TPDFIndRef* ref = ReferenceTo(info)) trailer_->SetValue("Info", ref);
    return info;
}

TPDFDictionary* TPDFDocument::PageTreeRoot() {
    TPDFDictionary* catalog = trailer_->GetDictionary("Root");
    return catalog ? catalog->GetDictionary("Pages") : nullptr;
}

// Only in-memory entries with an object can be frozen. The text is the "N G obj" header, the
// object's text, a newline unless the object is a dictionary, and "endobj". The object is then
// released, and Resolve parses it again from this text when asked.
bool TPDFDocument::FreezeEntry(TPDFIndObj& entry) {
    if (!entry.inMemory || !entry.object) return false;
    std::string text = ObjectHeaderText(entry.number, entry.generation);
    if (!entry.object->AppendText(text)) return false;
    if (entry.object->kind() != Kind::Dictionary) text += '\n';
    text += "endobj\n";
    structure_.Release(entry.object, true);
    entry.object = nullptr;
    entry.inMemory = false;
    entry.frozen = true;
    entry.frozenText = std::move(text);
    return true;
}

bool TPDFDocument::WriteEntry(ByteSink& sink, TPDFIndObj& entry, TPDFStructure& scratch,
                              std::vector<std::uint64_t>& offsets,
                              std::vector<std::int32_t>& generations, std::vector<bool>& inUse) {
    // Source object streams write nothing and record no offset, so their numbers stay free in the
    // table.
    if (entry.sourceOnly) {
        // An object stream: its members are written as ordinary objects.
        TPDFObject* object =
            entry.inMemory ? entry.object : Resolve(entry.number, entry.generation);
        const TPDFStream* stream = AsStream(object);
        if (stream && stream->dictionary().IsName("Type", "ObjStm")) return true;
    }
    std::string text;
    // Objects are clear in memory; encryption happens here, on the way out. Source bytes are
    // copied only when they are protected exactly as the output is.
    const bool encrypting = security_->writeEncrypted();
    bool done = false;
    // Frozen text is in the clear, so it is reused only when the output is not encrypted.
    if (entry.frozen && !encrypting) {
        text = entry.frozenText;
        done = true;
    } else if (!entry.inMemory && !entry.compressed && !entry.frozen &&
               security_->RawCopyAllowed() && entry.fileOffset <= fileBytes.size() &&
               entry.fileLength <= fileBytes.size() - entry.fileOffset) {
        // The object's own bytes, up to its end: whatever follows it in the source (junk, a
        // missing "endobj") is not copied.
        const std::string_view source = std::string_view(fileBytes).substr(
            static_cast<std::size_t>(entry.fileOffset), static_cast<std::size_t>(entry.fileLength));
        // Measuring parses into scratch, and a Length given as a reference is resolved in this
        // document.
        const std::optional<ObjectExtent> extent =
            MeasureIndirectObject(scratch, source, entry.number, entry.generation,
                                  [this](TPDFObject* value) -> std::optional<std::uint64_t> {
                                      if (TPDFIndRef* ref = AsIndRef(value))
                                          value = Resolve(ref->objectNumber, ref->objectGeneration);
                                      TPDFNumeric* number = AsNumeric(value);
                                      if (!number || number->value < 0) return std::nullopt;
                                      return static_cast<std::uint64_t>(number->AsInt64());
                                  });
        // Cleared after every measure so scratch does not grow across entries.
        scratch.Reset();
        // Only an exact measurement is copied; otherwise the object is parsed and written afresh
        // below.
        if (extent && extent->exact) {
            text.assign(source.substr(0, extent->end));
            text += "\nendobj\n";
            done = true;
        }
    }
    if (!done) {
        TPDFObject* object =
            entry.inMemory ? entry.object : Resolve(entry.number, entry.generation);
        if (object && object->released()) return true;  // dropped on purpose: stays free
        text = ObjectHeaderText(entry.number, entry.generation);
        if (!object) {
            // An object that cannot be read is null, as readers take it; it keeps its number.
            text += "null\nendobj\n";
        } else {
            // The encryption dictionary itself is written in the clear even when the output is
            // encrypted.
            const bool clear = !encrypting || security_->IsEncryptionDictionary(entry.number);
            TPDFStream* stream = AsStream(object);
            if (clear && stream && stream->external()) {
                // Large data goes from its source to the file in pieces, never whole in memory.
                if (!stream->AppendHead(text)) return false;
                // The offset is recorded only once the head text is built, right before its bytes
                // go out; the data then follows straight from its source.
                if (!BeginEntry(sink, entry, offsets, generations, inUse) || !sink.Write(text))
                    return false;
                if (!stream->externalSource()->CopyTo(sink)) return false;
                return sink.Write("\nendstream\nendobj\n");
            }
            if (clear ? !object->AppendText(text)
                      : !security_->AppendEncrypted(*object, entry.number, entry.generation, text))
                return false;
            // Makes endobj start its own line.
            if (text.back() != '\n') text += '\n';
            text += "endobj\n";
        }
    }
    if (text.empty()) return true;
    // Whatever path made the text, it ends with a line break before the next object starts.
    if (text.back() != '\n' && text.back() != '\r') text += '\n';
    return BeginEntry(sink, entry, offsets, generations, inUse) && sink.Write(text);
}

bool TPDFDocument::BeginEntry(ByteSink& sink, const TPDFIndObj& entry,
                              std::vector<std::uint64_t>& offsets,
                              std::vector<std::int32_t>& generations, std::vector<bool>& inUse) {
    // A position needing more than ten digits cannot be recorded, so the write fails there.
    // Negative generations are recorded as 0.
    const std::uint64_t offset = sink.Position();
    if (offset > kMaxXrefOffset) return false;
    const auto number = static_cast<std::size_t>(entry.number);
    offsets[number] = offset;
    generations[number] = std::max(0, entry.generation);
    inUse[number] = true;
    return true;
}

bool TPDFDocument::Write(ByteSink& sink) {
    // Page content is flushed into objects before anything is written, so it is part of the table,
    // and any XFA entry is removed from the form dictionary.
    pageTree_->FlushContent();
    if (TPDFDictionary* catalog = trailer_->GetDictionary("Root")) {
        if (TPDFDictionary* form = catalog->GetDictionary("AcroForm")) form->RemoveKey("XFA");
    }
    if (highest_ > limits_->maxObjectNumber) return false;
    // The second line is the usual comment of high bytes that marks the file as binary.
    if (!sink.Write("%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n")) return false;

    // Object 0 plus one slot per number up to highest_. Numbers that no entry wrote stay free,
    // with offset 0.
    const auto count = static_cast<std::size_t>(highest_) + 1;
    std::vector<std::uint64_t> offsets(count, 0);
    std::vector<std::int32_t> generations(count, 0);
    std::vector<bool> inUse(count, false);
    TPDFStructure scratch(*limits_);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (!WriteEntry(sink, *table_[i], scratch, offsets, generations, inUse)) return false;
    }

    const std::uint64_t xref = sink.Position();
    if (xref > kMaxXrefOffset) return false;
    // Each line is exactly 20 bytes: ten digits, a space, five digits, a space, n or f, a space
    // and a newline. Example: highest_ 4 gives "0 5" and five lines, the first being the head of
    // the free list.
    std::string table = "xref\n0 " + std::to_string(count) + "\n";
    table.reserve(table.size() + count * 20);
    table += "0000000000 65535 f \n";
    for (std::size_t n = 1; n < count; ++n) {
        table += Padded(offsets[n], 10);
        table += ' ';
        table += Padded(static_cast<std::uint64_t>(generations[n]), 5);
        table += inUse[n] ? " n \n" : " f \n";
    }
    if (!sink.Write(table)) return false;

    // The output has only a classic table, so any XRefStm pointer is removed, and Size is set to
    // the table's count.
    trailer_->RemoveKey("XRefStm");
    TPDFNumeric* size = AsNumeric(trailer_->GetValue("Size", false));
    if (size) {
        size->value = static_cast<double>(count);
    } else {
        trailer_->SetValue("Size", structure_.NewNumber(static_cast<double>(count)));
    }
    std::string tail = "trailer\n";
    if (!trailer_->AppendText(tail)) return false;
    tail += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return sink.Write(tail);
}

// WriteFileAtomically supplies the sink and replaces the file only when Write succeeds.
bool TPDFDocument::SaveToFile(const std::string& path, int* error) {
    return WriteFileAtomically(
        path, [this](ByteSink& sink) { return Write(sink); }, error);
}

// Builds the whole file in memory; nullopt when any part fails.
std::optional<std::string> TPDFDocument::SaveToString() {
    StringSink sink;
    if (!Write(sink)) return std::nullopt;
    return std::move(sink.bytes());
}

}  // namespace pdf
