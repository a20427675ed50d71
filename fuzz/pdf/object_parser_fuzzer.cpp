// Object parser: any text parses to an object or none, and what is written parses back to the
// same text. Nothing worse than a null result may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf/objects.h"
#include "pdf/structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pdf::TPDFStructure structure;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t position = 0;
    for (int i = 0; i < 64 && position < text.size(); ++i) {
        const std::size_t before = position;
        pdf::TPDFObject* object = structure.ParseText(text, &position);
        if (object) {
            const std::string written = object->GetText();
            if (!written.empty()) {
                pdf::TPDFObject* again = structure.ParseText(written);
                if (!again || again->GetText() != written) std::abort();
            }
            if (pdf::TPDFStream* stream = pdf::AsStream(object)) (void)stream->DecodedData();
        }
        if (position == before) ++position;
    }
    return 0;
}
