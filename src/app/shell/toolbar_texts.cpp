/*
 * Turns stored settings numbers into what the top tool bar shows: the output profile's text, a
 * layout picture index with its drawn 32×32 icon, and the build commands' captions, object names
 * and drawn icons. LayoutPictureIndex picks an index that LayoutPicture draws from the grid table,
 * and any index is clamped to 0..14 before drawing. Every build command lookup goes through
 * NormalisedBuildCommand, so an out-of-range stored number falls back to command 0 and never
 * reaches past the table. No state is kept beyond the constant tables.
 */
#include "app/shell/toolbar_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace picadex {

// Any value other than 1, 2 or 3, including 0 and negatives, gives the high quality text.
QString OutputProfileText(int outputType) {
    switch (outputType) {
        case 1:
            return QStringLiteral("Small File Size (Color) ");
        case 2:
            return QStringLiteral("Small File Size (Monochrome)");
        case 3:
            return QStringLiteral("Small File Size (Grayscale)");
        default:
            return QStringLiteral("High Quality Output");
    }
}

// The image-size flag wins over every count, and any ordering other than 1 counts as down.
// Example: 9 images a page with ordering 1 gives 9, with ordering 0 gives 10; a count with no
// picture of its own, such as 1 or 5, gives 14.
int LayoutPictureIndex(bool pageFromImageSize, int layoutPageNum, int ordering) {
    if (pageFromImageSize) {
        return 0;
    }
    const bool across = ordering == 1;
    switch (layoutPageNum) {
        case 2:
            return across ? 1 : 2;
        case 3:
            return across ? 3 : 4;
        case 4:
            return across ? 5 : 6;
        case 6:
            return across ? 7 : 8;
        case 9:
            return across ? 9 : 10;
        case 16:
            return across ? 11 : 12;
        case 99:
            return 13;
        default:
            return 14;
    }
}

namespace {

// The cells a layout picture draws: columns by rows, numbered along rows first when across is
// true, else down columns first.
struct Grid {
    int columns;
    int rows;
    bool across;
};

// Entries follow LayoutPictureIndex's numbers; the index is clamped, so an out-of-range one yields
// an end entry and at() never throws.
Grid GridOf(int index) {
    static constexpr std::array<Grid, kLayoutPictureCount> grids{{
        {1, 1, true},
        {2, 1, true},
        {2, 1, false},
        {3, 1, true},
        {1, 3, false},
        {2, 2, true},
        {2, 2, false},
        {3, 2, true},
        {2, 3, false},
        {3, 3, true},
        {3, 3, false},
        {4, 4, true},
        {4, 4, false},
        {3, 2, true},
        {1, 1, true},
    }};
    return grids.at(static_cast<size_t>(qBound(0, index, kLayoutPictureCount - 1)));
}

}  // namespace

QIcon LayoutPicture(int index) {
    // Clamped here too because indexes 0 and 13 are tested below; 20 draws as 14.
    index = qBound(0, index, kLayoutPictureCount - 1);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel origin puts the 1-pixel outline on pixel centres so it stays sharp under
    // antialiasing; the 19 by 27 page leaves a 15 by 23 inner area for the cells.
    const QRectF page(6.5, 2.5, 19, 27);
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(page);
    const Grid grid = GridOf(index);
    const QRectF inner = page.adjusted(2, 2, -2, -2);
    // For a 2 by 2 grid each cell spans 7.5 by 11.5, drawn 6.1 by 10.1 after the 0.7 inset on each
    // side that leaves a gap between neighbours.
    const qreal w = inner.width() / grid.columns;
    const qreal h = inner.height() / grid.rows;
    painter.setPen(Qt::NoPen);
    // Index 13, the custom grid, is drawn orange so it stands apart from the fixed grids in blue.
    const QColor cell = index == 13 ? QColor(230, 140, 40) : QColor(60, 120, 200);
    int n = 0;
    const int cells = grid.columns * grid.rows;
    for (int i = 0; i < cells; ++i, ++n) {
        // Down order fills a column before moving right: in the 2 by 3 down grid, cell 4 is column
        // 4/3=1, row 4%3=1; across in a 3 by 3 grid, cell 3 is column 0, row 1.
        const int column = grid.across ? i % grid.columns : i / grid.rows;
        const int row = grid.across ? i / grid.columns : i % grid.rows;
        const QRectF r(inner.left() + column * w + 0.7, inner.top() + row * h + 0.7, w - 1.4,
                       h - 1.4);
        // Each later cell is a shade lighter, so the order shows: the ninth cell of a 3 by 3 grid
        // uses lighter(164).
        painter.setBrush(cell.lighter(100 + 8 * n));
        painter.drawRect(r);
    }
    if (index == 0) {
        // The page takes the image's size: the picture fills the whole page.
        painter.setBrush(QColor(200, 225, 250));
        painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setBrush(QColor(40, 150, 80));
        // A hill whose points run out to the page's bottom corners, with a sun drawn above it,
        // covering the single cell.
        painter.drawPolygon(QPolygonF({{page.left() + 0.5, page.bottom() - 0.5},
                                       {page.left() + 8, page.top() + 13},
                                       {page.left() + 12, page.top() + 18},
                                       {page.right() - 0.5, page.top() + 9},
                                       {page.right() - 0.5, page.bottom() - 0.5}}));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawEllipse(QRectF(page.left() + 3, page.top() + 3, 5, 5));
    }
    return QIcon(pixmap);
}

namespace {

// The build commands by number: the action's object name (language files use it; the old
// spellings stay) and the caption.
struct BuildCommand {
    const char* objectName;
    const char* caption;
};

// Indexed by build command number, so the row order must match the numbers the settings store and
// the 0..7 list in the header.
constexpr std::array<BuildCommand, kBuildCommandCount> kBuildCommands{{
    {"actBuildPdf", "Build to One PDF"},
    {"actBuildPdfEmail", "Build to One PDF and Email"},
    {"actBuildMutiPdf", "Build to Multiple PDFs"},
    {"actBuildInsertPdf", "Build to Insert PDF"},
    {"actBuildSelectedPdf", "Build Selected to PDF"},
    {"actExportImage", "E&xport to Image(s)"},
    {"actBuildMutiTiff", "Build to Multi-page TIFF"},
    {"actBuildPdfFtp", "Build to One PDF and Upload to FTP"},
}};

// Normalising first keeps at() in range: -1 or 8 read entry 0.
const BuildCommand& BuildCommandEntry(int command) {
    return kBuildCommands.at(static_cast<size_t>(NormalisedBuildCommand(command)));
}

}  // namespace

QString BuildCommandCaption(int command) {
    return QString::fromLatin1(BuildCommandEntry(command).caption);
}

const char* BuildCommandObjectName(int command) {
    return BuildCommandEntry(command).objectName;
}

// Example: 7 stays 7; 8 and -3 become 0.
int NormalisedBuildCommand(int stored) {
    return stored >= 0 && stored < kBuildCommandCount ? stored : 0;
}

bool IsBuildCommandAvailable(int command) {
    return command >= 0 && command < kBuildCommandCount;
}

// Every normalised number is in 0..7 and each of those is available, so the result equals
// NormalisedBuildCommand's; the check only changes it if IsBuildCommandAvailable turns a command
// down.
int ButtonBuildCommand(int stored) {
    const int command = NormalisedBuildCommand(stored);
    return IsBuildCommandAvailable(command) ? command : 0;
}

namespace {

// Draws a page whose top right corner is cut 7 pixels in, outlined grey and filled white, then a
// coloured label band 9 pixels high across its lower part, starting 2 pixels left of the sheet.
void DrawSheet(QPainter& painter, const QRectF& sheet, const QColor& band) {
    QPainterPath path;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.right() - 7, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + 7);
    path.lineTo(sheet.bottomRight());
    path.lineTo(sheet.bottomLeft());
    path.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRect(QRectF(sheet.left() - 2, sheet.bottom() - 11, sheet.width() - 2, 9));
}

}  // namespace

// Commands 5 and 6 get a green band marked IMG, the rest a red one marked PDF; commands 1, 3, 4
// and 7 add a yellow badge at the top right, while 0, 2, 5 and 6 have none.
QIcon BuildCommandIcon(int command) {
    command = NormalisedBuildCommand(command);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool tiffOrImages = command == 5 || command == 6;
    const QColor band = tiffOrImages ? QColor(40, 140, 80) : QColor(200, 40, 40);
    // Multiple PDFs get a lighter second sheet behind the first; it is drawn first so the front
    // sheet covers it.
    if (command == 2) {
        DrawSheet(painter, QRectF(9.5, 1.5, 19, 24), band.lighter(130));
    }
    DrawSheet(painter, QRectF(5.5, 5.5, 19, 25), band);
    QFont font;
    font.setPixelSize(7);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // This box lines up with the front sheet's band, which starts at x 3.5 and y 19.5.
    painter.drawText(QRectF(3.5, 19.5, 19, 9), Qt::AlignCenter,
                     tiffOrImages ? QStringLiteral("IMG") : QStringLiteral("PDF"));
    // A small badge says what follows the build.
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(255, 210, 60));
    switch (command) {
        case 1:  // e-mail
            painter.drawRect(QRectF(17.5, 3.5, 13, 9));
            painter.drawPolyline(QPolygonF({{17.5, 3.5}, {24, 9}, {30.5, 3.5}}));
            break;
        case 3:  // insert
            painter.drawEllipse(QRectF(19.5, 2.5, 11, 11));
            painter.drawLine(QPointF(25, 5), QPointF(25, 11));
            painter.drawLine(QPointF(22, 8), QPointF(28, 8));
            break;
        case 4:  // selected
            painter.drawRect(QRectF(19.5, 2.5, 11, 11));
            painter.drawPolyline(QPolygonF({{21.5, 8}, {24, 11}, {29, 4.5}}));
            break;
        case 7:  // upload
            painter.drawPolygon(QPolygonF(
                {{25, 1.5}, {31, 8}, {27.5, 8}, {27.5, 13.5}, {22.5, 13.5}, {22.5, 8}, {19, 8}}));
            break;
        default:
            break;
    }
    return QIcon(pixmap);
}

// Falls back to build command 0's drawn icon when the resource gives a null icon.
QIcon ProgramIcon() {
    QIcon icon(QStringLiteral(":/picadex/icons/picadex.svg"));
    return icon.isNull() ? BuildCommandIcon(0) : icon;
}

}  // namespace picadex
