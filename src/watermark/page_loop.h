// The page loop every watermark kind runs: page selection, a layer of its own on each selected
// page with the item's opacity, and the layer closed and moved behind the content when asked.
#pragma once

#include <QStringList>

#include <functional>

#include "watermark/placement.h"
#include "watermark/watermark_item.h"

namespace pdf {
class TVellix;
}

namespace picadex {

// The page's crop box with the origin at the top-left, in whole points; the sheet (0, 0, page
// width, page height) with a warning when the box cannot be read.
TIntRect PageRectangle(pdf::TVellix& engine, QStringList* warnings, int page);

// The transparency percentage of an opacity 0..255.
int TransparencyOf(int opacity);

// Calls `drawPage` for every page the item selects, inside a new layer of that page; pages that
// cannot be selected or get no layer are skipped. Returns false when `drawPage` failed on a page
// (the other pages are still drawn).
bool ForEachSelectedPage(pdf::TVellix& engine, const TWatermarkItem& item,
                         const std::function<bool(int page)>& drawPage);

}  // namespace picadex
