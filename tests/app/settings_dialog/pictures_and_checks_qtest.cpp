// The dialog's pieces on their own: the layout sample's cells, the transform preview, the log
// path check and the custom page side parser.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/settings_dialog/layout_sample.h"
#include "app/settings_dialog/log_path_check.h"
#include "app/settings_dialog/page_setting_tab.h"
#include "app/settings_dialog/transform_preview.h"

namespace picadex {

class PicturesAndChecksTest : public QObject {
    Q_OBJECT

  private slots:
    void layoutCells_data();
    void layoutCells();
    void layoutMargins();
    void previewRotation_data();
    void previewRotation();
    void previewColours();
    void logPath();
    void pageInches_data();
    void pageInches();
};

void PicturesAndChecksTest::layoutCells_data() {
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("ordering");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Where cell 2 lies from cell 1: right (1, 0) or below (0, 1).
    QTest::addColumn<QPoint>("secondStep");
    // Ordering 1 runs horizontally and ordering 0 vertically. Count 99 uses the custom grid, so 3
    // × 5 = 15 cells, and an unlisted count such as 5 gives a single cell.
    QTest::addColumn<int>("cells");
    QTest::newRow("1") << 1 << 1 << 1 << 1 << QPoint() << 1;
    QTest::newRow("2 horizontal side by side") << 2 << 1 << 1 << 1 << QPoint(1, 0) << 2;
    QTest::newRow("2 vertical stacked") << 2 << 0 << 1 << 1 << QPoint(0, 1) << 2;
    QTest::newRow("3 horizontal") << 3 << 1 << 1 << 1 << QPoint(1, 0) << 3;
    QTest::newRow("4 horizontal row first") << 4 << 1 << 1 << 1 << QPoint(1, 0) << 4;
    QTest::newRow("4 vertical column first") << 4 << 0 << 1 << 1 << QPoint(0, 1) << 4;
    QTest::newRow("6") << 6 << 1 << 1 << 1 << QPoint(1, 0) << 6;
    QTest::newRow("9 vertical") << 9 << 0 << 1 << 1 << QPoint(0, 1) << 9;
    QTest::newRow("16") << 16 << 1 << 1 << 1 << QPoint(1, 0) << 16;
    QTest::newRow("custom 3 x 5") << 99 << 1 << 3 << 5 << QPoint(1, 0) << 15;
    QTest::newRow("unknown count is one") << 5 << 1 << 1 << 1 << QPoint() << 1;
}

// For each row, the test checks the cell count, that each cell lies inside the page, that the
// union spans the full page width and height, and which way the second cell lies.
void PicturesAndChecksTest::layoutCells() {
    QFETCH(int, perPage);
    QFETCH(int, ordering);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QPoint, secondStep);
    QFETCH(int, cells);
    TLayoutSampleState state;
    state.imagesPerPage = perPage;
    state.ordering = ordering;
    state.gridColumns = columns;
    state.gridRows = rows;
    const QRectF page(0, 0, 82.7, 116.9);
    const QList<QRectF> list = LayoutSampleCells(state, page);
    QCOMPARE(list.size(), cells);
    QRectF covered;
    for (const QRectF& cell : list) {
        // The page is grown by 1e-9 on each side, so rounding at the edges still counts as inside.
        QVERIFY(page.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(cell));
        covered = covered.united(cell);
    }
    // Matching extents show that the cells reach both edges. Gaps between cells are not checked.
    QVERIFY(std::abs(covered.width() - page.width()) < 1e-6);
    QVERIFY(std::abs(covered.height() - page.height()) < 1e-6);
    if (cells > 1) {
        const QPointF step = list[1].topLeft() - list[0].topLeft();
        // Only the signs are compared, so (1, 0) means to the right with no step downward.
        QCOMPARE(step.x() > 0, secondStep.x() > 0);
        QCOMPARE(step.y() > 0, secondStep.y() > 0);
    }
}

void PicturesAndChecksTest::layoutMargins() {
    TLayoutSampleState state;
    state.page = QSizeF(10, 10);
    state.marginLeft = 1;
    state.marginTop = 2;
    state.marginRight = 3;
    state.marginBottom = 4;
    const QList<QRectF> cells = LayoutSampleCells(state, QRectF(0, 0, 100, 100));
    QCOMPARE(cells.size(), 1);
    // The 10 × 10 page is drawn at 100 × 100, a scale of 10. Left 1 becomes x 10, top 2 becomes y
    // 20, the width 10 − 1 − 3 = 6 becomes 60, and the height 10 − 2 − 4 = 4 becomes 40.
    QCOMPARE(cells[0], QRectF(10, 20, 60, 40));
    // Margins wider than the page leave no cell area rather than a negative one.
    state.marginLeft = state.marginRight = 6;
    for (const QRectF& cell : LayoutSampleCells(state, QRectF(0, 0, 100, 100))) {
        QVERIFY(cell.width() >= 0 && cell.height() >= 0);
    }
}

void PicturesAndChecksTest::previewRotation_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("90") << 90 << false << false;
    QTest::newRow("180") << 180 << false << false;
    QTest::newRow("270") << 270 << false << false;
    QTest::newRow("flip horizontally") << 0 << true << false;
    QTest::newRow("flip vertically") << 0 << false << true;
    QTest::newRow("90 and both flips") << 90 << true << true;
}

// Each pixel of the result must come from where the transform says.
void PicturesAndChecksTest::previewRotation() {
    QFETCH(int, rotation);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    QImage source(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        // Red encodes x (0 to 180) and green encodes y (0, 100, 200), so every source pixel is
        // distinct.
        for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgb(x * 60, y * 100, 7));
    }
    TPreviewTransform t;
    t.rotation = rotation;
    t.flipHorizontal = flipH;
    t.flipVertical = flipV;
    const QImage out = ApplyPreviewTransform(source, t);
    const bool turned = rotation == 90 || rotation == 270;
    QCOMPARE(out.width(), turned ? 3 : 4);
    QCOMPARE(out.height(), turned ? 4 : 3);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Flips are undone first on the output coordinates, then the rotation is mapped back.
            // At 90°, output (0, 0) comes from source (0, 2), the bottom-left pixel.
            int u = flipH ? out.width() - 1 - x : x;
            int v = flipV ? out.height() - 1 - y : y;
            // Clockwise rotation: output (u, v) comes from source (sx, sy).
            int sx = u, sy = v;
            if (rotation == 90) sx = v, sy = 2 - u;
            if (rotation == 180) sx = 3 - u, sy = 2 - v;
            if (rotation == 270) sx = 3 - v, sy = u;
            QCOMPARE(out.pixel(x, y), source.pixel(sx, sy));
        }
    }
}

void PicturesAndChecksTest::previewColours() {
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(250, 10, 10));
    source.setPixel(1, 0, qRgb(20, 200, 30));
    source.setPixel(2, 0, qRgb(120, 120, 120));

    TPreviewTransform grey;
    grey.grayscale = true;
    const QImage g = ApplyPreviewTransform(source, grey);
    for (int x = 0; x < 3; ++x) {
        // Only the equality of the three channels is checked, not any particular grey formula.
        QCOMPARE(qRed(g.pixel(x, 0)), qGreen(g.pixel(x, 0)));
        QCOMPARE(qGreen(g.pixel(x, 0)), qBlue(g.pixel(x, 0)));
    }

    TPreviewTransform negative;
    negative.negative = true;
    // 255 − 250 = 5 and 255 − 10 = 245. The mask drops alpha from both sides.
    QCOMPARE(ApplyPreviewTransform(source, negative).pixel(0, 0) & 0xffffff,
             qRgb(5, 245, 245) & 0xffffff);

    TPreviewTransform bw;
    bw.bwThreshold = 121;
    const QImage b = ApplyPreviewTransform(source, bw);
    for (int x = 0; x < 3; ++x) {
        const int level = qGray(source.pixel(x, 0));
        // At threshold 121, the third pixel has grey 120, so it turns black, one below the cut.
        QCOMPARE(b.pixel(x, 0), level < 121 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    QVERIFY(!SamplePicture().isNull());
}

void PicturesAndChecksTest::logPath() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.log"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    // The check accepts an existing file and leaves its contents untouched.
    QVERIFY(IsUsableLogPath(existing));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
    file.close();

    const QString nested = dir.filePath(QStringLiteral("a/b/c/new.log"));
    QVERIFY(IsUsableLogPath(nested));
    // A path several folders deep is accepted, yet none of those folders are created.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a"))));
    QVERIFY(IsUsableLogPath(dir.filePath(QStringLiteral("fresh.log"))));
    // Checking a new file path does not create the file.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fresh.log"))));

    // Refused: an empty path, blanks only, a directory, and any path under an existing file,
    // whether one or several levels down.
    QVERIFY(!IsUsableLogPath(QString()));
    QVERIFY(!IsUsableLogPath(QStringLiteral("   ")));
    QVERIFY(!IsUsableLogPath(dir.path()));
    QVERIFY(!IsUsableLogPath(existing + QStringLiteral("/below-a-file.log")));
    QVERIFY(!IsUsableLogPath(existing + QStringLiteral("/x/y/below-a-file.log")));
}

void PicturesAndChecksTest::pageInches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");  // 0: refused
    QTest::newRow("point") << "8.5" << 8.5;
    // A comma is accepted as the decimal separator.
    QTest::newRow("comma") << "8,5" << 8.5;
    QTest::newRow("blanks") << " 11 " << 11.0;
    // Accepted pages run from 0.0417 to 200 inclusive. Just outside, 0.04 and 200.1 are refused.
    QTest::newRow("smallest page") << "0.0417" << 0.0417;
    QTest::newRow("largest page") << "200" << 200.0;
    QTest::newRow("negative") << "-0.5" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("too small") << "0.04" << 0.0;
    QTest::newRow("too large") << "200.1" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // "nan" is refused even though it may parse as a number.
    QTest::newRow("not a number") << "nan" << 0.0;
}

void PicturesAndChecksTest::pageInches() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> parsed = ParsePageInches(text);
    if (value == 0) {
        QVERIFY(!parsed);
    } else {
        QVERIFY(parsed);
        QCOMPARE(*parsed, value);
    }
}

}  // namespace picadex

QTEST_MAIN(picadex::PicturesAndChecksTest)
#include "pictures_and_checks_qtest.moc"
