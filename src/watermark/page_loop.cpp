#include "watermark/page_loop.h"

#include <algorithm>

#include "pdf/vellix.h"
#include "watermark/page_range.h"

namespace picadex {
namespace {

// The engine's origin values.
constexpr int kTopLeft = 1;
// Box 2 is the crop box (the media box when the page has none).
constexpr int kCropBox = 2;

}  // namespace

TIntRect PageRectangle(pdf::TVellix& engine, QStringList* warnings, int page) {
    const TIntRect box{
        RoundEven(engine.GetPageBox(kCropBox, 0)), RoundEven(engine.GetPageBox(kCropBox, 1)),
        RoundEven(engine.GetPageBox(kCropBox, 4)), RoundEven(engine.GetPageBox(kCropBox, 5))};
    if (box.width() > 0 && box.height() > 0) return box;
    if (warnings)
        *warnings << QStringLiteral("page %1: PageBox error; the whole sheet is used").arg(page);
    return {0, 0, RoundEven(engine.PageWidth()), RoundEven(engine.PageHeight())};
}

int TransparencyOf(int opacity) {
    return RoundEven((1 - std::clamp(opacity, 0, 255) / 255.0) * 100);
}

bool ForEachSelectedPage(pdf::TVellix& engine, const TWatermarkItem& item,
                         const std::function<bool(int page)>& drawPage) {
    const int origin = engine.GetOrigin();
    engine.SetOrigin(kTopLeft);
    const int pageCount = engine.PageCount();
    const TPageFilter filter = item.pageFilter();
    std::optional<TPageRange> range;
    if (filter.restricted) range = TPageRange::ParsePageList(filter.range, pageCount);
    bool ok = true;
    for (int d = 1; d <= pageCount; ++d) {
        if (filter.onlyOdd && d % 2 == 0) continue;
        if (filter.onlyEven && d % 2 == 1) continue;
        if (range && !range->Contains(d)) continue;
        if (engine.SelectPage(d) != 1) continue;
        // Keeps the page's own graphics state from reaching the watermark; a page whose
        // content is one stream has nothing to wrap.
        engine.WrapPageContent();
        const int layer = engine.NewLayer();
        if (layer == 0 || engine.SelectLayer(layer) != 1) continue;
        if (engine.SetTransparency(TransparencyOf(item.opacity())) != 1) ok = false;
        if (!drawPage(d)) ok = false;
        if (engine.EncapsulateLayer() != 1) ok = false;
        if (item.isBackground() && engine.MoveLayer(layer, 1) != 1) ok = false;
    }
    engine.SetOrigin(origin);
    return ok;
}

}  // namespace picadex
