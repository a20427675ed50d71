#include "watermark/watermark_link.h"

#include <algorithm>

#include "pdf/vellix.h"

namespace picadex {
namespace {

constexpr int kTopLeft = 1;

void Warn(QStringList* warnings, const QString& text) {
    if (warnings && !warnings->contains(text)) *warnings << text;
}

}  // namespace

long long LinkTargetPage(const TWatermarkLink& link, int page, int pageCount) {
    switch (link.pageMethod) {
        case TWatermarkItem::lp_next:
            return static_cast<long long>(page) + link.pageCount;
        case TWatermarkItem::lp_pre:
            return static_cast<long long>(page) - link.pageCount;
        case TWatermarkItem::lp_last:
            return pageCount;
        case TWatermarkItem::lp_none:
        default:
            return link.page < 0 ? static_cast<long long>(pageCount) + 1 + link.page : link.page;
    }
}

void AddWatermarkLinks(pdf::TVellix& engine, const TWatermarkLink& link, const TLinkBox& box,
                       int page, QStringList* warnings) {
    if (!link.add) return;
    const int origin = engine.GetOrigin();
    engine.SetOrigin(kTopLeft);
    const double left = std::min(box.left, box.right), top = std::min(box.top, box.bottom);
    const double width = std::max(box.left, box.right) - left;
    const double height = std::max(box.top, box.bottom) - top;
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
        const int pageCount = engine.PageCount();
        const long long target = LinkTargetPage(link, page, pageCount);
        if (target < 1 || target > pageCount) {
            Warn(warnings, QStringLiteral("the link to page %1 is left out: the document has %2 "
                                          "pages")
                               .arg(target)
                               .arg(pageCount));
        } else if (engine.AddLinkToPage(left, top, width, height, static_cast<int>(target), 0,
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
    engine.SetOrigin(origin);
}

}  // namespace picadex
