// Hiding a page: out of the page list, its objects kept for a captured form.
#include <optional>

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
