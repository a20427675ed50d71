// Hiding a page: out of the page list, its objects kept for a captured form.
#include <optional>
#include <vector>

#include "pdf/objects.h"
#include "pdf/page_tree.h"

namespace pdf {

bool TPDFPageTree::HideSelectedPage() {
    const int total = PageCount();
    if (total < 2 || selected_ < 1 || selected_ > total) return false;
    FlushContent();
    const int hidden = selected_;
    const Leaf leaf = leaves_[static_cast<std::size_t>(hidden - 1)];
    TPDFArray* kids = leaf.parent ? leaf.parent->GetArray("Kids") : nullptr;
    const std::optional<std::size_t> at = kids ? kids->IndexOf(leaf.page) : std::nullopt;
    if (!at) return false;
    kids->Remove(*at);
    AddToCounts(leaf.parent, -1);
    // A branch left without kids (a merged document's whole tree, once its pages are captured)
    // goes as well: a page tree node stands for pages.
    const std::vector<TPDFDictionary*> chain = Ancestry(leaf.parent);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const TPDFArray* own = chain[i]->GetArray("Kids");
        if (own && own->Count() > 0) break;
        TPDFArray* upper = chain[i + 1]->GetArray("Kids");
        const std::optional<std::size_t> index = upper ? upper->IndexOf(chain[i]) : std::nullopt;
        if (!index) break;
        upper->Remove(*index);
    }
    Invalidate();
    selected_ = 0;
    page_ = nullptr;
    streams_.clear();
    current_ = 0;
    editable_ = false;
    painter_->Reset();
    SelectPage(hidden <= PageCount() ? hidden : PageCount());
    return true;
}

}  // namespace pdf
