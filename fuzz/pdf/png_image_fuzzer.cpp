// Fuzzes the PNG reader against the image reader contract.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image_fuzz_contract.h"
#include "pdf/image/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> data(bytes, size);
    const pdf::ImageLimits limits = pdf::fuzz::TightLimits();
    pdf::fuzz::CheckImageResult(pdf::TPNGReader(limits).Read(data), limits);
    return 0;
}
