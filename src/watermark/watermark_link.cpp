/*
 * Adds link annotations over the rectangle a watermark was drawn in, through the PDF engine.
 * AddWatermarkLinks first normalises the box and switches the engine to a top-left origin. It then
 * adds a web, a page and a file link as the link group asks, and finally puts the caller's origin
 * back. LinkTargetPage works out and clamps the page a page link goes to. Problems are gathered as
 * deduplicated warnings instead of stopping, so one bad link does not keep the others off the
 * page.
 */
#include "watermark/watermark_link.h"

#include <algorithm>

#include "pdf/vellix.h"

namespace picadex {
namespace {

// Origin setting used while links are added, so the box's top-left-based coordinates are passed to
// the engine unchanged.
constexpr int kTopLeft = 1;

// Text already in the list is not added again, so the same warning from several pages or items
// appears once; a null list discards it.
void Warn(QStringList* warnings, const QString& text) {
    if (warnings && !warnings->contains(text)) *warnings << text;
}

}  // namespace

int LinkTargetPage(const TWatermarkLink& link, int page, int pageCount) {
    // Worked in long long so that page plus or minus a large step cannot overflow int before the
    // clamp below.
    long long target = 0;
    switch (link.pageMethod) {
        case TWatermarkItem::lp_next:
            // Example: on page 7 of 10 with a step of 5, the target is 12, which the clamp brings
            // back to 10.
            target = static_cast<long long>(page) + link.pageCount;
            break;
        case TWatermarkItem::lp_pre:
            target = static_cast<long long>(page) - link.pageCount;
            break;
        case TWatermarkItem::lp_last:
            target = pageCount;
            break;
        case TWatermarkItem::lp_none:
        default:
            // A negative page counts from the end: with 10 pages, -1 gives 10 and -3 gives 8; 0 or
            // a value beyond the start falls below 1 and is clamped to 1.
            target = link.page < 0 ? static_cast<long long>(pageCount) + 1 + link.page : link.page;
            break;
    }
    // "Next" on the last page stays on it, as a reader's own next-page button does.
    return static_cast<int>(std::clamp<long long>(target, 1, std::max(pageCount, 1)));
}

void AddWatermarkLinks(pdf::TVellix& engine, const TWatermarkLink& link, const TLinkBox& box,
                       int page, QStringList* warnings) {
    if (!link.add) return;
    const int origin = engine.GetOrigin();
    engine.SetOrigin(kTopLeft);
    // The corners may come in any order, so left and top are the minima and width and height are
    // spans; left 300 with right 100 gives left 100 and width 200.
    const double left = std::min(box.left, box.right), top = std::min(box.top, box.bottom);
    const double width = std::max(box.left, box.right) - left;
    const double height = std::max(box.top, box.bottom) - top;
    // The border flag becomes the engine's options value, 1 or 0, and is shared by all three link
    // calls.
    const int options = link.border ? 1 : 0;
    const auto refused = [&](const char* what) {
        Warn(warnings, QStringLiteral("page %1: the %2 could not be added")
                           .arg(page)
                           .arg(QLatin1String(what)));
    };

    if (link.isWeb) {
        if (link.web.isEmpty()) {
            Warn(warnings, QStringLiteral("the web link has no address and is left out"));
        } else if (engine.AddLinkToWeb(left, top, width, height, link.web.toStdString(), options) !=
                   1) {
            refused("web link");
        }
    }
    if (link.isPage) {
        // The page count is read from the engine at call time, so the target is clamped to the
        // document as it stands now.
        const int pageCount = engine.PageCount();
        if (engine.AddLinkToPage(left, top, width, height, LinkTargetPage(link, page, pageCount), 0,
                                 options) != 1) {
            refused("page link");
        }
    }
    if (link.isFile) {
        if (link.file.isEmpty()) {
            Warn(warnings, QStringLiteral("the file link has no file name and is left out"));
        } else if (link.filePage < 1) {
            Warn(warnings, QStringLiteral("the link to page %1 of \"%2\" is left out: pages are "
                                          "numbered from 1")
                               .arg(link.filePage)
                               .arg(link.file));
        } else if (engine.AddLinkToFile(left, top, width, height, link.file.toStdString(),
                                        link.filePage, 0, link.openNew ? 1 : 0, options) != 1) {
            refused("file link");
        }
    }
    // This must stay the last step so that the caller's origin is restored on every path through
    // the three link groups.
    engine.SetOrigin(origin);
}

}  // namespace picadex
