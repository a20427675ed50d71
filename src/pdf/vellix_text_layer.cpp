// The facade's text layers: invisible words over the image drawn last.
#include "pdf/facade_guard.h"
#include "pdf/font/invisible_font.h"
#include "pdf/vellix.h"

namespace pdf {

void TVellix::NotePlacement(const TImagePlacement& placement) {
    lastPlacement_ = PlacedImage{selected_, pages().selectedPageNumber(), placement};
}

int TVellix::DrawTextLayer(const TTextLayer& layer) {
    return Safely(0, [&] {
        if (!lastPlacement_ || lastPlacement_->document != selected_ ||
            lastPlacement_->page != pages().selectedPageNumber() || !pages().editable()) {
            return 0;
        }
        auto font = invisibleFonts_.find(selected_);
        if (font == invisibleFonts_.end()) {
            const std::int32_t number = AddInvisibleFont(*selected_);
            if (number == 0) return 0;
            // A prefix of its own: the names of other fonts never meet it.
            const std::string name = pages().NewResourceName("VLXRTL", "Font");
            font = invisibleFonts_.emplace(selected_, std::make_pair(number, name)).first;
        }
        const auto& [number, name] = font->second;
        const std::string content = TextLayerContent(layer, lastPlacement_->placement, name);
        if (content.empty()) return 1;  // nothing was found to be read
        if (!pages().RegisterResource("Font", name,
                                      selected_->structure().NewReference(number, 0))) {
            return 0;
        }
        painter().AppendLine(content.substr(0, content.size() - 1));
        return 1;
    });
}

}  // namespace pdf
