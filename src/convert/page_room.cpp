/*
 * Refuses, before a build, layouts whose margins or cell gaps leave a box of no size, and explains
 * why in inches. Margins are tested by direct comparison. Gaps are tested by running ComputeLayout
 * on one cell, so the check uses the same arithmetic as the drawing.
 */
#include "convert/page_room.h"

#include "convert/page_layout.h"

namespace picadex {
namespace {

constexpr double kPointsPerInch = 72;

// Points become inches to 4 significant digits: 612 gives "8.5".
QString Inches(double points) {
    return QString::number(points / kPointsPerInch, 'g', 4);
}

}  // namespace

QString MarginRoomProblem(double pageWidth, double pageHeight, const TLayoutBox& m) {
    // Written so that NaN counts as no room.
    if (m.left + m.right < pageWidth && m.top + m.bottom < pageHeight) return {};
    return QStringLiteral(
               "The page margins leave no room for an image: the page is %1 x %2 inches, the "
               "margins are left %3 + right %4 and top %5 + bottom %6 inches.")
        .arg(Inches(pageWidth), Inches(pageHeight), Inches(m.left), Inches(m.right), Inches(m.top),
             Inches(m.bottom));
}

QString PageRoomProblem(const TLayoutInput& page) {
    if (QString problem = MarginRoomProblem(page.pageWidth, page.pageHeight, page.pageMargins);
        !problem.isEmpty()) {
        return problem;
    }
    // Every cell of a page has the same size: the last one stands for all.
    TLayoutInput cell = page;
    cell.imageNumber = CellsPerPage(page.imagesPerPage, page.gridColumns, page.gridRows);
    // With stretch, no rotation and grid pages, ComputeLayout returns the plain cell box,
    // unswapped.
    cell.placement = 0;
    cell.rotationAngle = 0;
    cell.pageFromImageSize = false;
    const TLayoutDraw box = ComputeLayout(cell);
    // A negative width or NaN fails here. Example: 3 columns on a 612-point page with margins 36
    // and gaps 150: area 840, cell 280, width -20.
    if (box.width > 0 && box.height > 0) return {};
    const TLayoutBox& g = page.cellGaps;
    return QStringLiteral(
               "The gaps around the images leave no room for an image: %1 images on a page of "
               "%2 x %3 inches, gaps left %4 + right %5 and top %6 + bottom %7 inches.")
        .arg(QString::number(cell.imageNumber), Inches(page.pageWidth), Inches(page.pageHeight),
             Inches(g.left), Inches(g.right), Inches(g.top), Inches(g.bottom));
}

}  // namespace picadex
