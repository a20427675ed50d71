// Link annotations over a drawn watermark: to a web address, to a page of the document or to a
// page of another PDF file, for every kind that carries the link group.
#pragma once

#include <QString>
#include <QStringList>

#include "watermark/placement.h"
#include "watermark/watermark_item.h"

namespace pdf {
class TVellix;
}

namespace picadex {

// The link group as the kinds store it.
struct TWatermarkLink {
    bool add = false;
    bool isWeb = true;
    QString web;
    bool isPage = false;
    int page = 1;  // negative counts from the end: -1 is the last page
    TWatermarkItem::TlinkPageMethod pageMethod = TWatermarkItem::lp_none;
    int pageCount = 1;  // the step of the next and previous methods
    bool isFile = false;
    QString file;
    int filePage = 1;
    bool border = false;
    bool openNew = true;
};

// The link group of any item that declares it under the file's names (LinkAdd ... LinkOpenNew).
template <class Item>
TWatermarkLink LinkOf(const Item& item) {
    return {item.LinkAdd,  item.LinkIsWeb,      item.LinkWeb,       item.LinkIsPage,
            item.LinkPage, item.linkPageMethod, item.linkPageCount, item.LinkIsFile,
            item.LinkFile, item.LinkFilePage,   item.LinkBorder,    item.LinkOpenNew};
}

// Where the item was drawn on the page, in points from the top-left corner; the corners may
// come in any order.
struct TLinkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
inline TLinkBox LinkBoxOf(const TIntRect& rect) {
    return {static_cast<double>(rect.left), static_cast<double>(rect.top),
            static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
}

// The page a page link placed on page `page` of a `pageCount`-page document goes to, brought
// inside 1..pageCount.
int LinkTargetPage(const TWatermarkLink& link, int page, int pageCount);

// Adds the item's links over `box` on the engine's selected page, number `page`. A link that
// cannot be added (a page of the file below 1, an empty address, an engine
// refusal) is left out and told in `warnings`, which may be null. Nothing happens unless
// `link.add` is set.
void AddWatermarkLinks(pdf::TVellix& engine, const TWatermarkLink& link, const TLinkBox& box,
                       int page, QStringList* warnings);

}  // namespace picadex
