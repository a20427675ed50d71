// The facade's text layers: invisible words over drawn images.
#include "pdf/facade_guard.h"
#include "pdf/font/invisible_font.h"
#include "pdf/vellix.h"

namespace pdf {

// Remembers the image with the document and page it was drawn on, so a later text layer goes to
// that page.
void TVellix::NotePlacement(const TImagePlacement& placement) {
    lastPlacement_ = {selected_, {pages().selectedPageNumber(), placement}};
}

std::optional<TVellix::TPlacedImage> TVellix::LastPlacedImage() const {
    // Nothing is returned once another document is selected.
    if (!lastPlacement_ || lastPlacement_->first != selected_) return std::nullopt;
    return lastPlacement_->second;
}

int TVellix::DrawTextLayer(const TPlacedImage& where, const TTextLayer& layer) {
    return Safely(0, [&] {
        // Built first with a placeholder font name only to learn whether there is any text; the
        // real name exists only after the font is added, so the content is built again below.
        const std::string content = TextLayerContent(layer, where.placement, "F");
        if (content.empty()) return 1;  // nothing was found to be read
        const int selected = pages().selectedPageNumber();
        // The image's page is selected for the drawing, and the earlier page is restored
        // afterwards whatever drawn holds.
        if (where.page != selected && SelectPage(where.page) != 1) return 0;
        const int drawn = [&] {
            if (!pages().editable()) return 0;
            // One invisible font per document, cached with its resource name and registered on
            // each page drawn.
            auto font = invisibleFonts_.find(selected_);
            if (font == invisibleFonts_.end()) {
                const std::int32_t number = AddInvisibleFont(*selected_);
                if (number == 0) return 0;
                // A prefix of its own: the names of other fonts never meet it.
                const std::string name = pages().NewResourceName("VLXRTL", "Font");
                font = invisibleFonts_.emplace(selected_, std::make_pair(number, name)).first;
            }
            const auto& [number, name] = font->second;
            if (!pages().RegisterResource("Font", name,
                                          selected_->structure().NewReference(number, 0))) {
                return 0;
            }
            const std::string text = TextLayerContent(layer, where.placement, name);
            painter().AppendLine(std::string_view(text).substr(0, text.size() - 1));
            return 1;
        }();
        if (where.page != selected) SelectPage(selected);
        return drawn;
    });
}

}  // namespace pdf
