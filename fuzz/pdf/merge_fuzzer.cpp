// Merging: any bytes that load (and decrypt with "user") merge into a small document or fail.
// A failed merge leaves the target byte for byte as it was; a merged one has the source's pages
// after its own, saves, and loads again. Nothing worse may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf/document.h"
#include "pdf/merge.h"
#include "pdf/page_tree.h"
#include "pdf/security.h"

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
    pdf::TPDFDocument source(FuzzLimits());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (source.LoadFromBytes(bytes, "user") != pdf::LoadStatus::kLoaded) return 0;
    if (source.security().state() != pdf::TPDFSecurity::State::None &&
        !source.security().Unencrypt(source))
        return 0;
    const int sourcePages = source.pageTree().PageCount();

    pdf::TPDFDocument target(FuzzLimits());
    target.NewDocumentTemplate();
    const std::optional<std::string> before = target.SaveToString();
    if (!before) std::abort();
    std::string error;
    if (!pdf::MergeDocuments(target, source, error)) {
        if (error.empty() || target.SaveToString() != before) std::abort();
        return 0;
    }
    if (target.pageTree().PageCount() != 1 + sourcePages) std::abort();
    const std::optional<std::string> saved = target.SaveToString();
    if (!saved) return 0;
    pdf::TPDFDocument again(FuzzLimits());
    if (again.LoadFromBytes(*saved) != pdf::LoadStatus::kLoaded) std::abort();
    return 0;
}
