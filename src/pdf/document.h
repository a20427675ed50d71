// TPDFDocument: one PDF document in memory, its numbered objects, trailer and file writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/byte_sink.h"
#include "pdf/captured_page.h"
#include "pdf/data_source.h"
#include "pdf/font/font.h"
#include "pdf/loader_status.h"
#include "pdf/structure.h"

namespace pdf {

class TPDFDocument;
class TPDFPageTree;
class TPDFImage;
class TPDFSecurity;

// One indirect object of a document.
struct TPDFIndObj {
    TPDFDocument* document = nullptr;
    std::int32_t number = 0;
    std::int32_t generation = 0;
    bool inMemory = false;
    TPDFObject* object = nullptr;
    // Where a loaded object's text sits in the source file.
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;
    bool decrypted = false;
    // Written to text and released; the text stays here.
    bool frozen = false;
    std::string frozenText;
    // Lives inside an object stream of the source file.
    bool compressed = false;
    std::int32_t objectStream = 0;
    std::int32_t index = 0;
    // An object stream of the source file: its members are written as ordinary objects, so it
    // is not written itself (it would carry old and freed versions along).
    bool sourceOnly = false;
};

class TPDFDocument {
  public:
    explicit TPDFDocument(const Limits& limits = DefaultLimits());
    TPDFDocument(const TPDFDocument&) = delete;
    TPDFDocument& operator=(const TPDFDocument&) = delete;
    ~TPDFDocument();

    TPDFStructure& structure() { return structure_; }
    TPDFDictionary& trailer() { return *trailer_; }
    TPDFPageTree& pageTree() { return *pageTree_; }
    const std::vector<std::unique_ptr<TPDFIndObj>>& objectTable() const { return table_; }

    // Frees every object and starts empty: no objects, an empty trailer, no page tree root.
    void Reset();
    // Loads an existing file (loader.h); on failure the document is empty again.
    LoadStatus LoadFromBytes(std::string bytes, std::string_view password = {});
    // The skeleton of a new one-page document (page tree, page, catalogue, information
    // dictionary, file identifier), with page 1 selected.
    void NewDocumentTemplate();

    // Makes `object` the next indirect object; nullptr when numbers are exhausted or the object
    // is already indirect elsewhere.
    TPDFIndObj* AddIndirect(TPDFObject* object);
    // A new reference to `object`, registering it first when it is direct; nullptr on failure.
    TPDFIndRef* ReferenceTo(TPDFObject* object);
    TPDFIndObj* FindEntry(std::int32_t number, std::int32_t generation);
    // An entry of a loaded file, numbered as there and not yet in memory; nullptr when the
    // number is out of range or taken.
    TPDFIndObj* AddLoadedEntry(std::int32_t number, std::int32_t generation);
    // New objects are numbered above `number` from now on.
    void ReserveNumbers(std::int32_t number);
    // The object with that number, brought into memory on first use; nullptr when unknown.
    TPDFObject* Resolve(std::int32_t number, std::int32_t generation);
    // Brings every object into memory.
    void ParseAll();
    std::int32_t HighestNumber() const { return highest_; }
    // Forgets every object numbered above `number` and releases it: undoes additions that
    // failed half-way (merge.cpp).
    void DropEntriesAbove(std::int32_t number);

    // The trailer's "Root" and "Info" dictionaries, created when missing or of the wrong kind.
    TPDFDictionary* Catalog();
    TPDFDictionary* Information();
    // The catalogue's "Pages" when it is a dictionary.
    TPDFDictionary* PageTreeRoot();

    // Writes the document as a PDF file; false when any part could not be produced or written.
    bool Write(ByteSink& sink);
    // Writes atomically over `path`; on failure the old file is left as it was and `error`
    // (when given) says why (see WriteFileAtomically).
    bool SaveToFile(const std::string& path, int* error = nullptr);
    std::optional<std::string> SaveToString();

    // Writes the object to text and releases it; the text is written in its place from now on.
    bool FreezeEntry(TPDFIndObj& entry);

    std::string version = "1.4";
    // Caller units per point and the corner caller coordinates start from (0..3).
    double scale = 1.0;
    int origin = 0;
    // Transparency graphics states made so far: opacity (0..100), resource name, object.
    struct TransparencyState {
        int opacity;
        std::string name;
        std::int32_t number;
    };
    std::vector<TransparencyState> transparencyStates;
    // The whole source file of a loaded document.
    std::string fileBytes;
    bool linearized = false;
    // What the loader found wrong or worked around, and why a load failed.
    LoadNotes loadNotes;
    // Brings a loaded entry into memory (installed by the loader).
    std::function<TPDFObject*(TPDFIndObj&)> loadEntry;

    const Limits& limits() const { return *limits_; }
    // The standard security handler state: how the source file and the output are protected.
    TPDFSecurity& security() { return *security_; }

    // Image resources of this document, in the order they were added.
    std::vector<std::unique_ptr<TPDFImage>> images;
    // Whether images added from now on have their samples Flate-compressed.
    bool compressImages = false;
    // Font resources of this document, in the order they were added.
    std::vector<std::unique_ptr<TPDFFont>> fonts;
    // Pages captured as form XObjects, in the order they were captured.
    std::vector<std::unique_ptr<TPDFCapturedPage>> capturedPages;
    // The private scratch file large image data waits in until the document is written.
    SpillFile& spill();

  private:
    // Records where the entry's text starts in the cross-reference table.
    bool BeginEntry(ByteSink& sink, const TPDFIndObj& entry, std::vector<std::uint64_t>& offsets,
                    std::vector<std::int32_t>& generations, std::vector<bool>& inUse);
    // `scratch` holds what measuring a copied object's text parses.
    bool WriteEntry(ByteSink& sink, TPDFIndObj& entry, TPDFStructure& scratch,
                    std::vector<std::uint64_t>& offsets, std::vector<std::int32_t>& generations,
                    std::vector<bool>& inUse);
    void BindCallbacks();

    const Limits* limits_;
    TPDFStructure structure_;
    std::vector<std::unique_ptr<TPDFIndObj>> table_;
    std::unordered_map<std::int32_t, TPDFIndObj*> byNumber_;
    std::int32_t highest_ = 0;
    TPDFDictionary* trailer_ = nullptr;
    std::unique_ptr<TPDFPageTree> pageTree_;
    std::unique_ptr<SpillFile> spill_;
    std::unique_ptr<TPDFSecurity> security_;
};

}  // namespace pdf
