// The facade's loading of existing PDF files.
#include "pdf/read_file.h"
#include "pdf/vellix.h"

namespace pdf {

// Until the document loader exists, existing files cannot be opened.
int TVellix::LoadFromString(std::string, const std::string&) {
    lastError_ = kNoError;
    return 0;
}

int TVellix::LoadFromFile(const std::string& path, const std::string& password) {
    ReadFileResult file = ReadWholeFile(path);
    if (!file.ok) return 0;
    return LoadFromString(std::move(file.bytes), password);
}

}  // namespace pdf
