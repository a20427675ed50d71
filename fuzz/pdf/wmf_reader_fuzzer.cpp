// Fuzzes the WMF record reader and the device context, PDF drawing and document behind it
// against the metafile contract.
#include <cstddef>
#include <cstdint>
#include <span>

#include "metafile_fuzz_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    pdf::fuzz::CheckMetafile(std::span<const uint8_t>(bytes, size), pdf::MetafileKind::Wmf);
    return 0;
}
