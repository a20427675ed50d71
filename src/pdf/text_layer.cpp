#include "pdf/text_layer.h"

#include <cmath>

#include "pdf/font/invisible_font.h"
#include "pdf/font/unicode_text.h"
#include "pdf/number_format.h"

namespace pdf {
namespace {

// Row-vector matrices: `first` applies before `then`.
TImagePlacement Multiply(const TImagePlacement& first, const TImagePlacement& then) {
    return {
        first.a * then.a + first.b * then.c,          first.a * then.b + first.b * then.d,
        first.c * then.a + first.d * then.c,          first.c * then.b + first.d * then.d,
        first.e * then.a + first.f * then.c + then.e, first.e * then.b + first.f * then.d + then.f};
}

// The invisible font's codes: UTF-16 code units, one blank glyph each. Characters beyond the
// first plane would need surrogate pairs the font's Unicode map cannot give back, so they become
// the replacement character.
std::string HexCodes(const std::vector<char32_t>& characters) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "<";
    for (char32_t c : characters) {
        if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0) c = 0xFFFD;
        for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(c >> shift) & 0xF];
    }
    return hex + ">";
}

bool UsableBox(const TTextLayerWord& word) {
    return std::isfinite(word.left) && std::isfinite(word.top) && std::isfinite(word.right) &&
           std::isfinite(word.bottom) && word.right > word.left && word.bottom > word.top;
}

}  // namespace

std::string TextLayerContent(const TTextLayer& layer, const TImagePlacement& placement,
                             const std::string& fontResource) {
    if (!(layer.pixelWidth > 0 && layer.pixelHeight > 0) || !std::isfinite(layer.pixelWidth) ||
        !std::isfinite(layer.pixelHeight)) {
        return {};
    }
    // Pixels (y down from the top edge) to the picture's unit square, then onto the page.
    const TImagePlacement pixels =
        Multiply({1 / layer.pixelWidth, 0, 0, -1 / layer.pixelHeight, 0, 1}, placement);
    std::string words;
    for (const TTextLayerWord& word : layer.words) {
        const std::vector<char32_t> characters = DecodeUtf8Lenient(word.text);
        if (characters.empty() || !UsableBox(word)) continue;
        // The glyph boxes fill the word's box: as wide as it and reaching from its bottom
        // (the descent) to its top.
        const double height = word.bottom - word.top;
        const double stretch = (word.right - word.left) /
                               (static_cast<double>(characters.size()) * kInvisibleFontAdvance);
        const TImagePlacement text = Multiply(
            {stretch, 0, 0, -height, word.left, word.bottom - kInvisibleFontDescent * height},
            pixels);
        for (double v : {text.a, text.b, text.c, text.d, text.e, text.f}) {
            AppendNumber(words, v, 4);
            words += ' ';
        }
        words += "Tm " + HexCodes(characters) + " Tj\n";
    }
    if (words.empty()) return {};
    return "q\nBT\n3 Tr 0 Tc 0 Tw 100 Tz 0 Ts\n/" + fontResource + " 1 Tf\n" + words + "ET\nQ\n";
}

}  // namespace pdf
