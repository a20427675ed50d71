// Whether images have room on a page: margins or cell gaps that leave a cell of no size would
// draw the image mirrored or upside down, so such a layout is refused before a build starts.
#pragma once

#include <QString>

#include "convert/page_layout.h"

namespace picadex {

// Why the page margins leave no room for an image on a page of `pageWidth` x `pageHeight`
// points (the page as built, turned for landscape), naming the page size and the margins in
// inches; empty when there is room.
QString MarginRoomProblem(double pageWidth, double pageHeight, const TLayoutBox& margins);

// The same for the page margins, then for the cell gaps of the grid; uses the page size,
// margins, gaps, grid and ordering of `page`.
QString PageRoomProblem(const TLayoutInput& page);

}  // namespace picadex
