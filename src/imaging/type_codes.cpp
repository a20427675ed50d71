/*
 * Answers three questions about the program's numeric file-type codes: whether the PDF engine
 * embeds that format straight from the file, whether it is a vector metafile, and what its short
 * name is. The engine set is built once, on first use. Names come from a table indexed by code.
 */
#include "imaging/type_codes.h"

#include <array>
#include <bitset>

namespace picadex::imaging {

namespace {

const std::bitset<256>& EngineTypes() {
    static const std::bitset<256> set = [] {
        std::bitset<256> s;
        for (int code : {kTypeTiff, kTypeJpeg, kTypeBmp, kTypePng, kTypeWmf, kTypeEmf}) {
            s.set(static_cast<size_t>(code));
        }
        return s;
    }();
    return set;
}

constexpr std::array<std::string_view, 20> kNames{
    "none", "TIFF", "GIF", "JPEG", "PCX", "BMP",  "ICO", "CUR", "PNG",   "WMF",
    "EMF",  "TGA",  "DCX", "PSD",  "PNM", "WBMP", "JP2", "J2K", "DICOM", "WEBP"};

}  // namespace

bool IsEngineType(int code) {
    // The range check comes first because bitset::test throws for an index outside 0..255. For
    // example, code 300 or -1 returns false without touching the set.
    return code >= 0 && code < 256 && EngineTypes().test(code);
}

bool IsMetafileType(int code) {
    return code == kTypeWmf || code == kTypeEmf;
}

std::string_view TypeCodeName(int code) {
    if (code < 0 || static_cast<size_t>(code) >= kNames.size()) return "unknown";
    return kNames[static_cast<size_t>(code)];
}

}  // namespace picadex::imaging
