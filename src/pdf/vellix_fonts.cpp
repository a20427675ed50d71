// The facade's font operations: adding fonts to the selected document and selecting them.
#include <algorithm>

#include "pdf/facade_guard.h"
#include "pdf/font/standard_fonts.h"
#include "pdf/font/truetype_font.h"
#include "pdf/font/unicode_text.h"
#include "pdf/objects.h"
#include "pdf/text_writer.h"
#include "pdf/vellix.h"

namespace pdf {

// Matches by pointer identity within the selected document's fonts, so a font from another
// document is refused.
bool TVellix::OwnsFont(const TPDFFont* font) const {
    if (!font) return false;
    return std::any_of(selected_->fonts.begin(), selected_->fonts.end(),
                       [&](const auto& owned) { return owned.get() == font; });
}

TPDFFont* TVellix::AddStandardFont(int index) {
    return Safely<TPDFFont*>(nullptr, [&]() -> TPDFFont* {
        // A font that was added successfully also becomes the selected font, which SelectFont
        // registers on the current page.
        TPDFFont* font = pdf::AddStandardFont(*selected_, index);
        if (font) SelectFont(font);
        return font;
    });
}

TPDFFont* TVellix::AddTrueTypeFont(const std::string& faceName, int embed) {
    return Safely<TPDFFont*>(nullptr, [&]() -> TPDFFont* {
        OpenedFace opened = OpenNamedFace(faceName);
        // The open step's error is overwritten by the add step's error, so lastFontError_ holds
        // the message of the last step that ran.
        lastFontError_ = opened.error;
        if (!opened.face) return nullptr;
        AddFontResult added =
            pdf::AddTrueTypeFont(*selected_, *opened.face, opened.name, opened.family, embed);
        lastFontError_ = added.error;
        if (added.font) SelectFont(added.font);
        return added.font;
    });
}

TPDFFont* TVellix::AddSubsettedFont(const std::string& faceName, int charset,
                                    const std::string& characters) {
    // A negative result marks a charset argument outside 1 to 19. The message is set without
    // touching the document.
    const int windowsCharset = CharsetOfArgument(charset);
    if (windowsCharset < 0) {
        lastFontError_ = "the character set must be 1 to 19";
        return nullptr;
    }
    return Safely<TPDFFont*>(nullptr, [&]() -> TPDFFont* {
        OpenedFace opened = OpenNamedFace(faceName, windowsCharset);
        lastFontError_ = opened.error;
        if (!opened.face) return nullptr;
        AddFontResult added =
            AddSubsetFont(*selected_, *opened.face, DecodeUtf8Lenient(characters));
        lastFontError_ = added.error;
        if (!added.font) return nullptr;
        // AddSubsetFont does not set the family, so it is copied here from the opened face.
        added.font->family = opened.family;
        SelectFont(added.font);
        return added.font;
    });
}

// Selecting a font always sets the painter to size 12. ReapplyFont restores another size
// afterwards.
int TVellix::SelectFont(TPDFFont* font) {
    if (!OwnsFont(font)) return 0;
    return Safely(0, [&] {
        selectedFont_ = font;
        pages().RegisterResource("Font", font->resourceName,
                                 selected_->structure().NewReference(font->number, 0));
        SetTextFont(painter(), *font, 12);
        return 1;
    });
}

bool TVellix::EnsureFont() {
    // With no fonts at all, standard font 4 is added, and adding it also selects it. The function
    // returns false only when no owned font is selected even after that.
    if (selected_->fonts.empty()) AddStandardFont(4);
    if (!selectedFont_ || !OwnsFont(selectedFont_)) return false;
    // A new page or layer forgot the font: select it again, which registers it there.
    if (painter().font.line.empty()) SelectFont(selectedFont_);
    return true;
}

// A size of zero or less leaves the size of 12 that SelectFont set.
void TVellix::ReapplyFont(double size) {
    if (!selectedFont_ || !OwnsFont(selectedFont_)) return;
    SelectFont(selectedFont_);
    if (size > 0) SetTextFont(painter(), *selectedFont_, size);
}

}  // namespace pdf
