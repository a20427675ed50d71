/*
 * Turns an installed face into a simple PDF TrueType font. OpenNamedFace parses a decorated name,
 * asks fontconfig for a matching file in the language of the charset, reads the whole file and
 * opens the face. AddTrueTypeFont then reads widths for codes 32..255 through a code page, gathers
 * kerning pairs, and writes a font descriptor, optionally with the whole file as FontFile2. Its
 * encoding is either WinAnsiEncoding or a dictionary based on WinAnsiEncoding with differences for
 * some code pages. The TPDFFont it makes carries the same widths and metrics for measuring text,
 * and it goes into the document's font list with a fresh resource name.
 */
#include "pdf/font/truetype_font.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "pdf/document.h"
#include "pdf/font/font_locator.h"
#include "pdf/font/font_resource_name.h"
#include "pdf/font/unicode_text.h"
#include "pdf/objects.h"
#include "pdf/read_file.h"

namespace pdf {
namespace {

std::int32_t Rounded(double value) {
    return std::isfinite(value) ? static_cast<std::int32_t>(std::lround(value)) : 0;
}

// A value is written as "uni" plus at least four uppercase hex digits, so U+0416 gives "uni0416".
std::string GlyphNameOf(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(character));
    return name;
}

// The code pages whose differences from WinAnsiEncoding are written out.
bool WritesDifferences(int codePage) {
    switch (codePage) {
        case 437:
        case 850:
        case 852:
        case 1250:
        case 1251:
        case 1252:
        case 1255:
            return true;
        default:
            return false;
    }
}

}  // namespace

OpenedFace OpenNamedFace(std::string_view faceName, int charset) {
    OpenedFace opened;
    opened.name = ParseFaceName(faceName);
    // A non-negative charset replaces the one parsed from the name, and so also changes the
    // language passed to fontconfig below.
    if (charset >= 0) opened.name.charset = charset;
    if (opened.name.family.empty()) {
        opened.error = "no face name given";
        return opened;
    }
    const LocatedFace located = LocateFace(opened.name.family, opened.name.bold, opened.name.italic,
                                           LanguageOfCharset(opened.name.charset));
    if (!located.found) {
        opened.error = "no installed font matches " + opened.name.family;
        return opened;
    }
    ReadFileResult file = ReadWholeFile(located.path);
    if (!file.ok) {
        opened.error = file.error;
        return opened;
    }
    // Open reports its failure through opened.error, and the face may then be null.
    opened.face = FontFace::Open(std::move(file.bytes), located.index, opened.error);
    // The family fontconfig chose is used when it has one. Otherwise the face's own family name is
    // used, if the face opened; failing both, it is empty.
    opened.family =
        located.family.empty() && opened.face ? opened.face->familyName() : located.family;
    return opened;
}

AddFontResult AddTrueTypeFont(TPDFDocument& document, const FontFace& face, const FaceName& name,
                              const std::string& family, int embed) {
    AddFontResult result;
    if (embed != 0 && !face.embeddable()) {
        result.error = "the face has no TrueType outlines of its own and cannot be embedded";
        return result;
    }
    const FaceMetrics metrics = face.Metrics();
    // A nonzero code page is used only when it is known, so 1251 stays 1251, while 0 or an unknown
    // page falls back to 1252.
    const int codePage = name.codePage != 0 && KnownCodePage(name.codePage) ? name.codePage : 1252;
    auto font = std::make_unique<TPDFFont>();
    font->kind = embed != 0 ? FontKind::TrueTypeEmbedded : FontKind::TrueType;
    font->codePage = codePage;
    font->firstCode = 32;
    font->lastCode = 255;
    // The character each code stands for: a symbol face keeps its glyphs at the codes.
    std::array<char32_t, 256> characterOf{};
    for (int code = font->firstCode; code <= font->lastCode; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        characterOf[byte] =
            metrics.symbol ? static_cast<char32_t>(code) : CodePageToUnicode(codePage, byte);
        // Widths are pushed in code order, so the width for code c is widths[c - 32].
        font->widths.push_back(characterOf[byte] ? Rounded(face.Advance(characterOf[byte])) : 0);
    }
    font->ascent = metrics.ascent;
    font->descent = metrics.descent;
    font->boxLeft = metrics.boxLeft;
    font->boxBottom = metrics.boxBottom;
    font->boxRight = metrics.boxRight;
    font->boxTop = metrics.boxTop;
    // At most 224 × 224 pairs are tried. Each key packs left * 65536 + right, and the face's
    // amount is stored negated. For example, 'A' (65) before 'V' (86) gives key 4259926, and a
    // face kerning of -80 is stored as 80.
    if (face.hasKerning()) {
        for (int left = font->firstCode; left <= font->lastCode; ++left) {
            const auto a = static_cast<std::uint8_t>(left);
            if (font->Width(a) == 0) continue;
            for (int right = font->firstCode; right <= font->lastCode; ++right) {
                const auto b = static_cast<std::uint8_t>(right);
                if (font->Width(b) == 0) continue;
                const std::int32_t amount = Rounded(face.Kerning(characterOf[a], characterOf[b]));
                if (amount != 0)
                    font->kerning.emplace_back(static_cast<std::uint32_t>(left) * 65536u +
                                                   static_cast<std::uint32_t>(right),
                                               -amount);
            }
        }
    }

    // Families are compared without style. If fontconfig kept the requested family, or gave none,
    // BaseFont is built from the requested name; a substituted family gives its own name instead,
    // with the requested bold and italic added.
    const bool sameFamily =
        PdfFontName(family, false, false) == PdfFontName(name.family, false, false);
    font->family = family;
    font->baseFont =
        PdfFontName(sameFamily || family.empty() ? name.family : family, name.bold, name.italic);

    TPDFStructure& s = document.structure();
    TPDFDictionary* descriptor = s.NewDictionary();
    descriptor->SetValue("Type", s.CommonName("FontDescriptor"));
    descriptor->SetValue("FontName", s.NewName(font->baseFont));
    descriptor->SetValue(
        "FontBBox",
        s.NewArray({static_cast<double>(metrics.boxLeft), static_cast<double>(metrics.boxBottom),
                    static_cast<double>(metrics.boxRight), static_cast<double>(metrics.boxTop)}));
    // Flag 4 marks a symbolic face, 32 a nonsymbolic one, and 1 adds fixed pitch.
    descriptor->SetValue("Flags",
                         s.NewNumber((metrics.symbol ? 4 : 32) + (metrics.fixedPitch ? 1 : 0)));
    descriptor->SetValue("MissingWidth", s.NewNumber(750));
    descriptor->SetValue("StemV", s.NewNumber(0));
    descriptor->SetValue("ItalicAngle", s.NewNumber(metrics.italicAngle));
    descriptor->SetValue("CapHeight", s.NewNumber(metrics.ascent));
    descriptor->SetValue("Ascent", s.NewNumber(metrics.ascent));
    descriptor->SetValue("Descent", s.NewNumber(metrics.descent));
    descriptor->SetValue("MaxWidth", s.NewNumber(metrics.maxWidth));
    descriptor->SetValue("AvgWidth", s.NewNumber(metrics.avgWidth));
    // Embedding writes the whole font file unchanged, with its size as Length1.
    if (embed != 0) {
        TPDFStream* program = s.NewStream();
        program->dictionary().SetValue("Length1",
                                       s.NewNumber(static_cast<double>(face.bytes().size())));
        program->SetData(face.bytes(), true);
        TPDFIndRef* programRef = document.ReferenceTo(program);
        if (!programRef) {
            result.error = "the document cannot take another object";
            return result;
        }
        descriptor->SetValue("FontFile2", programRef);
    }
    TPDFIndRef* descriptorRef = document.ReferenceTo(descriptor);
    if (!descriptorRef) {
        result.error = "the document cannot take another object";
        return result;
    }

    TPDFDictionary* dictionary = s.NewDictionary();
    dictionary->SetValue("Type", s.CommonName("Font"));
    dictionary->SetValue("Subtype", s.NewName("TrueType"));
    dictionary->SetValue("BaseFont", s.NewName(font->baseFont));
    // This tests name.codePage and not the resolved page, so an unknown nonzero page still gets an
    // Encoding dictionary holding only BaseEncoding.
    if (name.codePage == 0) {
        dictionary->SetValue("Encoding", s.NewName("WinAnsiEncoding"));
    } else {
        TPDFDictionary* encoding = s.NewDictionary();
        encoding->SetValue("Type", s.CommonName("Encoding"));
        encoding->SetValue("BaseEncoding", s.NewName("WinAnsiEncoding"));
        if (WritesDifferences(name.codePage)) {
            TPDFArray* differences = s.NewArray();
            // Only codes whose character differs from code page 1252 at the same byte are listed,
            // grouped into runs. Starting at -2 makes the first listed code write its number. In
            // 1251, bytes 0xC0..0xFF all differ, so that stretch lists /uni0410 through /uni044F
            // in order.
            int previous = -2;
            for (int code = 32; code < 256; ++code) {
                const auto byte = static_cast<std::uint8_t>(code);
                const char32_t wanted = CodePageToUnicode(codePage, byte);
                if (wanted == 0 || wanted == CodePageToUnicode(1252, byte)) continue;
                if (code != previous + 1) differences->Append(s.NewNumber(code));
                differences->Append(s.NewName(GlyphNameOf(wanted)));
                previous = code;
            }
            encoding->SetValue("Differences", differences);
        }
        dictionary->SetValue("Encoding", encoding);
    }
    dictionary->SetValue("FirstChar", s.NewNumber(font->firstCode));
    dictionary->SetValue("LastChar", s.NewNumber(font->lastCode));
    TPDFArray* widths = s.NewArray();
    for (std::int32_t width : font->widths) widths->Append(s.NewNumber(width));
    dictionary->SetValue("Widths", widths);
    dictionary->SetValue("FontDescriptor", descriptorRef);
    // The font dictionary is the last object made. If it fails, the descriptor and program objects
    // already created stay in the document, but no TPDFFont is added.
    TPDFIndObj* entry = document.AddIndirect(dictionary);
    if (!entry) {
        result.error = "the document cannot take another object";
        return result;
    }
    font->dictionary = dictionary;
    font->number = entry->number;
    // The name is chosen before push_back, so this font is not checked against itself.
    font->resourceName = NewFontResourceName(document);
    document.fonts.push_back(std::move(font));
    result.font = document.fonts.back().get();
    return result;
}

}  // namespace pdf
