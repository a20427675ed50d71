// The facade's loading of existing PDF files.
#include "pdf/read_file.h"
#include "pdf/vellix.h"

namespace pdf {

int TVellix::LoadFromString(std::string bytes, const std::string& password) {
    lastError_ = kNoError;
    lastLoadResult_ = static_cast<int>(LoadStatus::kCannotLoad);
    try {
        auto document = std::make_unique<TPDFDocument>();
        const LoadStatus status = document->LoadFromBytes(std::move(bytes), password);
        lastLoadResult_ = static_cast<int>(status);
        if (status != LoadStatus::kLoaded) return 0;
        documents_.push_back(std::move(document));
        selected_ = documents_.back().get();
        selectedImage_ = nullptr;
        selectedFont_ = nullptr;
        return 1;
    } catch (...) {
        return 0;
    }
}

int TVellix::LoadFromFile(const std::string& path, const std::string& password) {
    lastLoadResult_ = static_cast<int>(LoadStatus::kCannotLoad);
    ReadFileResult file = ReadWholeFile(path);
    if (!file.ok) return 0;
    return LoadFromString(std::move(file.bytes), password);
}

}  // namespace pdf
