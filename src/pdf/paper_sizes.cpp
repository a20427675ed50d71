/*
 * Maps a paper name to its width and height in points, using a fixed table of millimetre sizes.
 * PaperSizeInPoints uppercases the name, removes one "LANDSCAPE" and the surrounding spaces, then
 * looks for an exact match in the table. PaperSizes exposes the same table for listing. The search
 * is linear, and only ASCII letters are folded to upper case.
 */
#include "pdf/paper_sizes.h"

#include <string>
#include <utility>

namespace pdf {
namespace {

// Each entry is width then height in millimetres. Every entry is portrait except LEDGER, which is
// stored wider than tall.
constexpr PaperSize kSizes[] = {{"LETTER", 215.9, 279.4},
                                {"LEGAL", 215.9, 355.6},
                                {"STATEMENT", 139.7, 215.9},
                                {"TABLOID", 279.4, 431.8},
                                {"LEDGER", 431.8, 279.4},
                                {"EXECUTIVE", 190.5, 254},
                                {"FOLIO", 210, 330},
                                {"A0", 841, 1189},
                                {"A1", 594, 841},
                                {"A2", 420, 594},
                                {"A3", 297, 420},
                                {"A4", 210, 297},
                                {"A5", 148, 210},
                                {"A6", 105, 148},
                                {"A7", 74, 105},
                                {"A8", 52, 74},
                                {"A9", 37, 52},
                                {"A10", 26, 37},
                                {"B0", 1030, 1456},
                                {"B1", 728, 1030},
                                {"B2", 515, 728},
                                {"B3", 364, 515},
                                {"B4", 257, 364},
                                {"B5", 182, 257},
                                {"B6", 128, 182},
                                {"B7", 91, 128},
                                {"B8", 64, 91},
                                {"B9", 45, 64},
                                {"B10", 32, 45},
                                {"ISOB0", 1000, 1414},
                                {"ISOB1", 707, 1000},
                                {"ISOB2", 500, 707},
                                {"ISOB3", 353, 500},
                                {"ISOB4", 250, 353},
                                {"ISOB5", 176, 250},
                                {"ISOB6", 125, 176},
                                {"ISOB7", 88, 125},
                                {"ISOB8", 62, 88},
                                {"ISOB9", 44, 62},
                                {"ISOB10", 31, 44},
                                {"C0", 917, 1297},
                                {"C1", 648, 917},
                                {"C2", 458, 648},
                                {"C3", 324, 458},
                                {"C4", 229, 324},
                                {"C5", 162, 229},
                                {"C6", 114, 162},
                                {"C7", 81, 114},
                                {"DL", 110, 220}};

// Only spaces are stripped, not tabs or line feeds. A text made only of spaces gives an empty
// string, which matches no entry.
std::string Trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::span<const PaperSize> PaperSizes() {
    return kSizes;
}

std::optional<std::pair<double, double>> PaperSizeInPoints(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    bool landscape = false;
    // Only the first occurrence is removed, wherever it sits, so "A4LANDSCAPE", "landscape a4" and
    // "a4 landscape" all leave A4 once trimmed.
    if (const std::size_t at = upper.find("LANDSCAPE"); at != std::string::npos) {
        upper.erase(at, 9);
        landscape = true;
    }
    upper = Trimmed(upper);
    for (const PaperSize& size : kSizes) {
        if (size.name != upper) continue;
        // Millimetres become points at 72 per inch: A4 gives 210 / 25.4 * 72 ≈ 595.28 wide and 297
        // / 25.4 * 72 ≈ 841.89 high.
        double width = size.widthMm / 25.4 * 72;
        double height = size.heightMm / 25.4 * 72;
        // LEDGER is already 1224 by 792 points, so asking for it in landscape leaves it unchanged.
        // Any other name swaps, turning A4 into about 841.89 by 595.28.
        if (landscape && size.name != "LEDGER") std::swap(width, height);
        return std::pair{width, height};
    }
    return std::nullopt;
}

}  // namespace pdf
