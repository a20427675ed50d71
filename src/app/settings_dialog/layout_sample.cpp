/*
 * Draws a small preview of a page with its margins and numbered image cells. LayoutSampleCells
 * scales the inch margins to the drawn page, picks a grid from the images-per-page count and the
 * ordering, and returns the cells in filling order. The widget keeps one state, repaints whenever
 * setState is called, fits the page inside itself with pageRect, and paints the cells with their
 * numbers.
 */
#include "app/settings_dialog/layout_sample.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace picadex {

namespace {

struct Grid {
    int rows, columns;
};

// The same grids the build lays images out on.
Grid GridOf(const TLayoutSampleState& s) {
    // Counts not listed in the switch, including 1, keep a single cell.
    Grid grid{1, 1};
    switch (s.imagesPerPage) {
        case 2:
            grid = {2, 1};
            break;
        case 3:
            grid = {3, 1};
            break;
        case 4:
            grid = {2, 2};
            break;
        case 6:
            grid = {3, 2};
            break;
        case 9:
            grid = {3, 3};
            break;
        case 16:
            grid = {4, 4};
            break;
        case 99:
            // Custom grid sides below 1 are raised to 1, so the later cell sizes never divide by
            // zero.
            grid = {std::max(1, s.gridRows), std::max(1, s.gridColumns)};
            break;
        default:
            break;
    }
    // Grids of up to three cells are turned sideways for row-after-row ordering: three per page
    // with ordering 1 becomes 1 row by 3 columns.
    if (grid.rows * grid.columns <= 3 && s.ordering == 1) std::swap(grid.rows, grid.columns);
    return grid;
}

// Custom grids can be large; the sample stays readable up to this many cells a side.
constexpr int kMaxDrawnSide = 12;

}  // namespace

QList<QRectF> LayoutSampleCells(const TLayoutSampleState& state, const QRectF& page) {
    // Drawn units per inch of page width; a zero page width gives scale 0, so the margins vanish
    // instead of dividing by zero.
    const double scale = state.page.width() > 0 ? page.width() / state.page.width() : 0;
    QRectF area = page.adjusted(state.marginLeft * scale, state.marginTop * scale,
                                -state.marginRight * scale, -state.marginBottom * scale);
    // When the margins use up the page, the area shrinks to a zero-size point at the page centre.
    // All cells then come out empty, and paintEvent skips them.
    if (area.width() <= 0 || area.height() <= 0) area = QRectF(page.center(), QSizeF(0, 0));
    Grid grid = GridOf(state);
    grid.rows = std::min(grid.rows, kMaxDrawnSide);
    grid.columns = std::min(grid.columns, kMaxDrawnSide);
    const double cellWidth = area.width() / grid.columns;
    const double cellHeight = area.height() / grid.rows;
    QList<QRectF> cells;
    const int count = grid.rows * grid.columns;
    for (int k = 0; k < count; ++k) {
        // Ordering 0 fills down each column first. In a 2 x 2 grid, k=1 goes to row 1, column 0;
        // with ordering 1 it goes to row 0, column 1.
        const int row = state.ordering == 0 ? k % grid.rows : k / grid.columns;
        const int column = state.ordering == 0 ? k / grid.rows : k % grid.columns;
        cells.append(QRectF(area.left() + column * cellWidth, area.top() + row * cellHeight,
                            cellWidth, cellHeight));
    }
    return cells;
}

TLayoutSample::TLayoutSample(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgLayout"));
    setMinimumSize(150, 170);
}

void TLayoutSample::setState(const TLayoutSampleState& state) {
    state_ = state;
    update();
}

QSize TLayoutSample::sizeHint() const {
    return {180, 200};
}

QRectF TLayoutSample::pageRect() const {
    const QRectF area = QRectF(rect()).adjusted(8, 8, -10, -10);
    // An invalid or empty page size falls back to a 1 x 1 square, which is then scaled to fill the
    // area.
    QSizeF size = state_.page.isValid() && !state_.page.isEmpty() ? state_.page : QSizeF(1, 1);
    size.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void TLayoutSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page = pageRect();
    // Filled first, shifted by 3 px, as a drop shadow under the white page.
    p.fillRect(page.translated(3, 3), palette().color(QPalette::Dark));
    p.fillRect(page, Qt::white);
    p.setPen(QPen(palette().color(QPalette::Shadow), 1));
    p.drawRect(page);

    const QList<QRectF> cells = LayoutSampleCells(state_, page);
    QFont font = p.font();
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF cell = cells[i].adjusted(2, 2, -2, -2);
        // Each cell is inset by 2 px on every side; cells narrower or shorter than 1 px after the
        // inset are not drawn.
        if (cell.width() < 1 || cell.height() < 1) continue;
        p.fillRect(cell, QColor(0xd6, 0xe6, 0xf5));
        p.setPen(QPen(QColor(0x4a, 0x7a, 0xb0), 1));
        p.drawRect(cell);
        font.setPixelSize(
            std::clamp(static_cast<int>(std::min(cell.height(), cell.width()) / 2.5), 7, 28));
        p.setFont(font);
        p.setPen(QColor(0x1f, 0x3a, 0x5f));
        p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
    }
}

}  // namespace picadex
