// The facade's font operations: adding fonts to the selected document and selecting them.
#include <algorithm>

#include "pdf/facade_guard.h"
#include "pdf/font/standard_fonts.h"
#include "pdf/objects.h"
#include "pdf/text_writer.h"
#include "pdf/vellix.h"

namespace pdf {

bool TVellix::OwnsFont(const TPDFFont* font) const {
    if (!font) return false;
    return std::any_of(selected_->fonts.begin(), selected_->fonts.end(),
                       [&](const auto& owned) { return owned.get() == font; });
}

TPDFFont* TVellix::AddStandardFont(int index) {
    return Safely<TPDFFont*>(nullptr, [&]() -> TPDFFont* {
        TPDFFont* font = pdf::AddStandardFont(*selected_, index);
        if (font) SelectFont(font);
        return font;
    });
}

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
    if (selected_->fonts.empty()) AddStandardFont(4);
    return selectedFont_ && OwnsFont(selectedFont_);
}

void TVellix::ReapplyFont(double size) {
    if (!selectedFont_ || !OwnsFont(selectedFont_)) return;
    SelectFont(selectedFont_);
    if (size > 0) SetTextFont(painter(), *selectedFont_, size);
}

}  // namespace pdf
