// Fuzzes the TIFF reader and page converter against the image reader contract.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image_fuzz_contract.h"
#include "pdf/image/tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> data(bytes, size);
    const pdf::ImageLimits limits = pdf::fuzz::TightLimits();
    const int page = size > 0 ? bytes[size - 1] % 4 : 1;
    pdf::fuzz::CheckImageResult(pdf::TPDFTIFF(limits).Read(data, page), limits);
    return 0;
}
