// What the metafile reader harnesses hold the readers to: any bytes of their kind become a form
// of the document (drawn up to any damage) or are refused with a reason, the document still
// saves, and nothing takes more than the tightened limits allow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/document.h"
#include "pdf/metafile/metafile_form.h"
#include "pdf/metafile/metafile_picture.h"

namespace pdf::fuzz {

inline MetafileLimits TightMetafileLimits() {
    MetafileLimits limits;
    limits.maxRecords = 1u << 14;
    limits.maxPathSegments = 1u << 14;
    limits.maxBitmapPixels = std::uint64_t{1} << 20;
    limits.maxTotalBitmapPixels = std::uint64_t{1} << 21;
    limits.maxContentBytes = std::size_t{1} << 20;
    return limits;
}

inline void CheckMetafile(std::span<const std::uint8_t> bytes, MetafileKind kind) {
    if (DetectMetafile(bytes) != kind) return;
    TPDFDocument document;
    document.NewDocumentTemplate();
    const MetafileFormResult result = AddMetafileForm(document, bytes, true, TightMetafileLimits());
    if (!result.form) {
        if (result.error.empty()) __builtin_trap();
        return;
    }
    if (result.pixelWidth < 1 || result.pixelHeight < 1) __builtin_trap();
    if (!document.SaveToString()) __builtin_trap();
}

}  // namespace pdf::fuzz
