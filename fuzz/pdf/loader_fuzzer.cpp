// Document loader: any bytes load or fail; a loaded document saves or fails, and what it saves
// loads again. Nothing worse than a failed load or save may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf/document.h"

namespace {

// Tighter than the defaults so that one input cannot take the fuzzer's memory or time.
const pdf::Limits& FuzzLimits() {
    static const pdf::Limits limits = [] {
        pdf::Limits l;
        l.maxDecodedBytes = std::size_t{16} << 20;
        l.maxObjectNumber = 100000;
        return l;
    }();
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pdf::TPDFDocument document(FuzzLimits());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (document.LoadFromBytes(bytes, "user") != pdf::LoadStatus::kLoaded) return 0;
    std::optional<std::string> saved = document.SaveToString();
    if (!saved) return 0;
    pdf::TPDFDocument again(FuzzLimits());
    if (again.LoadFromBytes(*saved, "user") != pdf::LoadStatus::kLoaded) std::abort();
    return 0;
}
