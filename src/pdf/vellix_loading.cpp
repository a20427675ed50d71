// The facade's loading of existing PDF files.
#include <new>

#include "pdf/read_file.h"
#include "pdf/vellix.h"

namespace pdf {

// The notes dropped during loading show up as one summary line; 3 dropped notes read as "3 more
// notes".
std::vector<std::string> TVellix::LastLoadNotes() const {
    std::vector<std::string> lines;
    for (const LoadNote& note : lastLoadNotes_.notes()) lines.push_back(NoteText(note));
    if (lastLoadNotes_.dropped() > 0)
        lines.push_back(std::to_string(lastLoadNotes_.dropped()) + " more notes");
    return lines;
}

// The notes are copied even when loading fails. Only a document with status kLoaded is kept and
// selected, and the selected image and font are cleared.
int TVellix::LoadFromString(std::string bytes, const std::string& password) {
    lastError_ = kNoError;
    lastLoadResult_ = static_cast<int>(LoadStatus::kCannotLoad);
    lastLoadNotes_.Clear();
    try {
        auto document = std::make_unique<TPDFDocument>();
        const LoadStatus status = document->LoadFromBytes(std::move(bytes), password);
        lastLoadResult_ = static_cast<int>(status);
        lastLoadNotes_ = document->loadNotes;
        if (status != LoadStatus::kLoaded) return 0;
        documents_.push_back(std::move(document));
        selected_ = documents_.back().get();
        selectedImage_ = nullptr;
        selectedFont_ = nullptr;
        return 1;
    } catch (const std::bad_alloc&) {
        lastLoadResult_ = static_cast<int>(LoadStatus::kOutOfMemory);
        lastLoadNotes_.Add("not enough memory to read the file");
        return 0;
    } catch (...) {
        return 0;
    }
}

// This does not reset lastError_ itself; that happens only once LoadFromString runs. A read
// failure records the reader's message, or a fallback when the reader gave none.
int TVellix::LoadFromFile(const std::string& path, const std::string& password) {
    lastLoadResult_ = static_cast<int>(LoadStatus::kCannotLoad);
    lastLoadNotes_.Clear();
    ReadFileResult file = ReadWholeFile(path);
    if (!file.ok) {
        lastLoadNotes_.Add(file.error.empty() ? "the file cannot be read" : file.error);
        return 0;
    }
    return LoadFromString(std::move(file.bytes), password);
}

}  // namespace pdf
