// The device context's text output.
#include <cmath>
#include <numbers>

#include "pdf/font/unicode_text.h"
#include "pdf/metafile/gdi_player.h"

namespace pdf {
namespace {

// A font's cell height holds the em and the internal leading; typical faces give about 1.15.
constexpr double kCellPerEm = 1.15;
// The default font is 16 device pixels high.
constexpr double kDefaultEmPixels = 16;
// The em sizes drawn, in picture units (the picture's longer side is 1000).
constexpr double kMinEm = 1e-3, kMaxEm = 20000;

// Maps a character set number to the code page used to decode its bytes. Any number not listed
// here falls back to 1252.
int CodePageOfCharset(std::uint8_t charset) {
    switch (charset) {
        case 238:
            return 1250;
        case 204:
            return 1251;
        case 177:
            return 1255;
        case 255:
            return 437;
        default:
            return 1252;
    }
}

}  // namespace

// Decoding stops at the first zero byte. For charset 2, each byte becomes the character with the
// same code, which the symbol font in the canvas reduces back to its low byte. For every other
// charset, bytes go through the code page, and a byte that maps to 0 is dropped.
std::u32string DecodeAnsiText(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
    std::u32string text;
    text.reserve(bytes.size());
    const int codePage = CodePageOfCharset(charset);
    for (std::uint8_t b : bytes) {
        if (b == 0) break;
        if (charset == 2) {
            text += static_cast<char32_t>(b);  // symbol faces: the code itself
            continue;
        }
        const char32_t c = CodePageToUnicode(codePage, b);
        if (c != 0) text += c;
    }
    return text;
}

// Reads little-endian 16-bit units and ignores an odd trailing byte. A high surrogate followed by
// a low one makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
// surrogate of either kind becomes U+FFFD. Zero units are kept, and TextOut trims them from the
// end.
std::u32string DecodeUtf16Text(std::span<const std::uint8_t> bytes) {
    std::u32string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        text += unit;
    }
    return text;
}

void GdiPlayer::TextOut(MfPoint reference, std::u32string text, std::span<const double> advances,
                        std::uint32_t options, const std::optional<GdiRect>& rect) {
    if (!canvas_.Accepting()) return;
    // The background rectangle is filled before the glyph-index check, so it is painted even when
    // the text itself is skipped.
    if (rect && (options & 0x02)) {
        GdiBrush background;
        background.color = state_.bkColor;
        const GdiRect one[] = {*rect};
        FillRects(one, &background);
    }
    // Glyph indexes of the writer's font are no characters: nothing to show them with.
    if (options & 0x10) return;
    while (!text.empty() && text.back() == 0) text.pop_back();
    // A string made only of zeros draws nothing.
    if (text.empty()) return;
    const MfAffine m = LogicalToPicture();
    const double scale = m.LengthScale();
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const GdiFont& font = state_.font;
    double em = 0;
    // A negative height is the em itself. A positive height is a cell height, divided by 1.15, so
    // 23 gives an em of 20. Zero takes 16 device pixels and converts them back into logical units
    // through picturePerPixel and the map's length scale.
    if (font.height < 0) {
        em = -static_cast<double>(font.height);
    } else if (font.height > 0) {
        em = font.height / kCellPerEm;
    } else {
        em = kDefaultEmPixels * setup_.picturePerPixel / scale;
    }
    if (!(em > 0) || !std::isfinite(em)) return;

    const bool updatePosition = state_.textAlign & 0x01;
    const MfPoint origin = updatePosition ? state_.current : reference;
    // Escapement is in tenths of a degree, so 900 gives 90 degrees and along = (0, 1) before any
    // mirroring.
    const double angle = font.escapement / 10.0 * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // Logical y runs downwards when the mapping mirrors (the usual case).
    const bool yDown = m.Determinant() < 0;
    // along is the baseline direction and up the ascender direction, both in logical space. Under
    // a mirroring map their y parts are negated, so that after the map up still points up the
    // picture.
    const MfPoint along{c, yDown ? -s : s};
    const MfPoint up{-s, yDown ? -c : c};

    MfText out;
    out.text = std::move(text);
    out.font.face = font.face;
    out.font.bold = font.weight >= 600;
    out.font.italic = font.italic;
    out.font.underline = font.underline;
    out.font.strikeOut = font.strikeOut;
    out.font.symbol = font.charset == 2;
    out.font.charset = font.charset;
    out.color = state_.textColor;
    // The matrix columns are one em along the baseline and one em up, mapped without translation.
    // Its translation is the mapped origin, which gives the text space that MfText describes.
    const MfPoint ax = m.ApplyLinear({along.x * em, along.y * em});
    const MfPoint ay = m.ApplyLinear({up.x * em, up.y * em});
    const MfPoint at = m.Apply(origin);
    out.matrix = {ax.x, ax.y, ay.x, ay.y, at.x, at.y};
    // Letters far larger than the picture or too small to see are left out.
    const double size = out.matrix.LengthScale();
    // size is the em in picture units. It is compared with negated tests so that NaN also fails.
    if (!out.matrix.Finite() || !(size > kMinEm) || !(size < kMaxEm)) return;
    // Both bits set give center, only 0x02 gives right, and anything else gives left.
    switch (state_.textAlign & 0x06) {
        case 0x06:
            out.align = MfTextAlign::Center;
            break;
        case 0x02:
            out.align = MfTextAlign::Right;
            break;
        default:
            out.align = MfTextAlign::Left;
            break;
    }
    switch (state_.textAlign & 0x18) {
        case 0x18:
            out.baseline = MfTextBaseline::Baseline;
            break;
        case 0x08:
            out.baseline = MfTextBaseline::Bottom;
            break;
        default:
            out.baseline = MfTextBaseline::Top;
            break;
    }
    double total = 0;
    // Advances count only when there is one per character. Their sum divided by em gives the
    // line's advance in ems: advances summing 100 at an em of 20 give 5.
    if (advances.size() == out.text.size()) {
        for (double a : advances) total += a;
        if (std::isfinite(total) && total > 0) out.advance = total / em;
    }
    const std::size_t count = out.text.size();
    canvas_.Text(out);
    // The current position moves only for left-aligned text. It moves by the summed advances or,
    // without them, by half an em per character: 4 characters at an em of 20 move it 40 units
    // along the baseline.
    if (updatePosition && out.align == MfTextAlign::Left) {
        const double moved = total > 0 ? total : 0.5 * em * static_cast<double>(count);
        state_.current = {origin.x + along.x * moved, origin.y + along.y * moved};
    }
}

}  // namespace pdf
