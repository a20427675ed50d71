// The preview pictures: the text lands where a build puts it (compared with a MuPDF render of a
// one-page PDF with the same entry), the margin frame, images and a missing sample page.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>

#include "app/watermark_dialogs/image_preview.h"
#include "app/watermark_dialogs/sample_page.h"
#include "app/watermark_dialogs/text_preview.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "dialog_fixtures.h"
#include "pdf/vellix.h"
#include "watermark/placeholders.h"

namespace picadex {

namespace {

// The page size in points, and also the expected pixel size, because mutool renders at 72 dpi,
// which is one pixel per point.
constexpr int kWidth = 585, kHeight = 841;

// The smallest rectangle holding every pixel darker than `threshold` in any channel.
QRect Ink(const QImage& picture, int threshold = 160) {
    // Every format is converted first so each scan line can be read as an array of QRgb; other
    // formats would not match that cast.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The bounds start inverted, and right stays -1 when no pixel passes, so an unmarked picture
    // yields the null QRect below.
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            // A pixel counts as ink if any one channel is below the threshold; with 255, any pixel
            // that is not pure white counts.
            if (qRed(p) < threshold || qGreen(p) < threshold || qBlue(p) < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The corner-point constructor makes the rectangle inclusive, so a box from x 117 to 467 is
    // 351 pixels wide.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage WhitePage() {
    // The resource path names no picture, so the result depends on SamplePage's fallback;
    // missingSamplePageGivesAWhitePage checks it is white and 585 by 841.
    return SamplePage(QSize(kWidth, kHeight), QStringLiteral(":/no/such/picture.png"));
}

// The entry built into a one-page 585 by 841 PDF and drawn by MuPDF at a pixel a point.
QImage BuiltPage(const TextWatermark& text, const QString& folder, QString* problem) {
    // The entry goes through the same list Apply path as a real build, wrapped in a one-item
    // watermark list.
    pdf::TVellix engine;
    engine.SetPageDimensions(kWidth, kHeight);
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("mark"), text.Clone()));
    const TWatermarkApply applied = list.Apply(engine, QString(), TExpansionEnvironment::Current());
    // Warnings are recorded, but the build goes on; the caller shows the text only if no picture
    // comes back.
    if (!applied.ok) *problem = applied.warnings.join('\n');
    const QString pdf = QDir(folder).filePath(QStringLiteral("built.pdf"));
    const QString png = QDir(folder).filePath(QStringLiteral("built.png"));
    // Only a return of 1 is taken as a saved file.
    if (engine.SaveToFile(pdf.toStdString()) != 1) {
        *problem = QStringLiteral("the PDF was not saved");
        return {};
    }
    QProcess mutool;
    // The flags render only page 1, quietly, at 72 dpi, so PDF points and preview pixels share one
    // coordinate scale.
    mutool.start(QStringLiteral("mutool"),
                 {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                  QStringLiteral("72"), QStringLiteral("-o"), png, pdf, QStringLiteral("1")});
    // If mutool cannot start, waitForFinished returns false and the test ends here with the stderr
    // text, not with a wait on a missing PNG.
    if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0) {
        *problem = QStringLiteral("mutool draw failed: ") +
                   QString::fromLocal8Bit(mutool.readAllStandardError());
        return {};
    }
    // This is null if the PNG cannot be read; the caller's isNull check reports the problem text.
    return QImage(png);
}

}  // namespace

class WatermarkPreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

  private slots:
    // Every PDF, PNG and font list in these tests goes into this temporary folder.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The preview's ink and MuPDF's ink of the built page cover the same rectangle, give or
    // take the two renderers' glyph shapes.
    void textLandsWhereTheBuildPutsIt_data() {
        // Each row holds a change applied to the shared base entry, plus the pixel tolerance
        // allowed on each edge.
        QTest::addColumn<std::function<void(TextWatermark&)>>("set");
        QTest::addColumn<int>("tolerance");
        using T = TextWatermark;
        QTest::newRow("top-left") << std::function<void(T&)>([](T& t) {
            t.Position = T::WM_LT;
            t.marTop = 40;
            t.marLeft = 30;
        }) << 2;
        QTest::newRow("bottom-right turned 90") << std::function<void(T&)>([](T& t) {
            t.Position = T::WM_RB;
            t.Rotation = 90;
            t.marRight = 0.1;
            t.marBottom = 0.1;
        }) << 2;
        // Rotated rows get wider tolerances, because the two renderers' glyph outlines differ more
        // once the text is turned.
        QTest::newRow("middle turned 30")
            << std::function<void(T&)>([](T& t) { t.Rotation = 30; }) << 3;
        QTest::newRow("stretched turned 45") << std::function<void(T&)>([](T& t) {
            t.Layout = T::wm_strech;
            t.Rotation = 45;
            t.marTop = t.marLeft = t.marRight = t.marBottom = 0.1;
        }) << 4;
        QTest::newRow("TrueType, times font") << std::function<void(T&)>([](T& t) {
            // The named font replaces the standard one, so the TrueType measurement path is
            // compared as well.
            t.StandardFont = -1;
            t.fontname = QStringLiteral("DejaVu Serif");
            t.Position = T::WM_MB;
            t.marBottom = 100;
        }) << 2;
        QTest::newRow("tiled") << std::function<void(T&)>([](T& t) {
            // With tiling, the ink box covers every tile, so the tile spacing and the start at the
            // top-left margin are both checked.
            t.IsTile = true;
            t.Tilew = 60;
            t.Tileh = 120;
            t.Position = T::WM_LT;
            t.marTop = t.marLeft = 50;
        }) << 2;
    }
    void textLandsWhereTheBuildPutsIt() {
        QFETCH(std::function<void(TextWatermark&)>, set);
        QFETCH(int, tolerance);
        TextWatermark text;
        // "Hg" has both an ascender and a descender, so the top and bottom edges test the font's
        // vertical metrics.
        text.Text = QStringLiteral("Preview Hg");
        text.fontsize = 48;
        // Black text falls well below the 160 threshold in Ink in both renderings.
        text.fontcolor = 0;
        set(text);

        QImage preview = WhitePage();
        TTextMeasurer measurer;
        // False leaves the margin frame out, so only text is ink; marginFrameRunsAroundTheArea
        // passes true to draw the frame.
        DrawTextPreview(preview, text, false, 0, 0, measurer);
        QString problem;
        const QImage built = BuiltPage(text, dir_.path(), &problem);
        QVERIFY2(!built.isNull(), qPrintable(problem));
        // A size other than 585 by 841 would mean the two boxes are not in the same coordinates.
        QCOMPARE(built.size(), QSize(kWidth, kHeight));
        const QRect a = Ink(preview), b = Ink(built);
        QVERIFY(!a.isEmpty());
        QVERIFY(!b.isEmpty());
        const QString report = QStringLiteral("preview %1,%2 - %3,%4; built %5,%6 - %7,%8")
                                   .arg(a.left())
                                   .arg(a.top())
                                   .arg(a.right())
                                   .arg(a.bottom())
                                   .arg(b.left())
                                   .arg(b.top())
                                   .arg(b.right())
                                   .arg(b.bottom());
        // The boxes are printed even when the test passes, so drift that is still within tolerance
        // stays visible.
        qInfo("%s", qPrintable(report));
        QVERIFY2(std::abs(a.left() - b.left()) <= tolerance, qPrintable(report));
        QVERIFY2(std::abs(a.top() - b.top()) <= tolerance, qPrintable(report));
        QVERIFY2(std::abs(a.right() - b.right()) <= tolerance, qPrintable(report));
        QVERIFY2(std::abs(a.bottom() - b.bottom()) <= tolerance, qPrintable(report));
    }

    void shadowFallsDownAndRight() {
        TextWatermark text;
        text.Text = QStringLiteral("Shadow");
        text.fontsize = 40;
        text.fontcolor = 0xFFFFFF;  // white on white: only the shadow shows
        text.Shadowuse = true;
        text.Shadowopacity = 255;
        text.shadowColor = 0;
        // The settings above are overwritten before each draw: first black text with no shadow,
        // then white text with an opaque black shadow.
        QImage plain = WhitePage();
        TTextMeasurer measurer;
        text.Shadowuse = false;
        text.fontcolor = 0;
        DrawTextPreview(plain, text, false, 0, 0, measurer);
        QImage shadowed = WhitePage();
        text.Shadowuse = true;
        text.fontcolor = 0xFFFFFF;
        // Shadow distance and angle keep their defaults, and the expected offset takes them as 10
        // and 30; positive y is downward on the page.
        DrawTextPreview(shadowed, text, false, 0, 0, measurer);
        // cos 30 x 10 = 8.66 and sin 30 x 10 = 5, each rounded.
        QCOMPARE(Ink(shadowed).topLeft() - Ink(plain).topLeft(), QPoint(9, 5));
    }

    // Values a hand-edited file may hold draw something or nothing, never undefined arithmetic.
    void extremeValuesAreDrawnSafely() {
        TextWatermark text;
        // Values like these overflow if negated or converted to int, so the drawing must clamp
        // them before doing any arithmetic.
        text.fontsize = std::numeric_limits<int>::min();
        text.Rotation = std::numeric_limits<int>::min();
        text.marTop = 1e300;
        text.marLeft = -1e300;
        text.Shadowuse = true;
        text.shadowdistance = 1e300;
        text.shadowangle = std::numeric_limits<int>::max();
        text.IsTile = true;
        text.Tilew = std::numeric_limits<int>::max();
        text.Tileh = std::numeric_limits<int>::min();
        TTextMeasurer measurer;
        QImage page = WhitePage();
        // True also draws the margin frame, so the huge margins pass through the frame arithmetic
        // too.
        DrawTextPreview(page, text, true, 0, 0, measurer);
        text.IsTile = false;
        text.Layout = TWatermarkItem::wm_strech;
        DrawTextPreview(page, text, true, 0, 0, measurer);
        text.fontsize = 0;
        DrawTextPreview(page, text, true, 0, 0, measurer);

        auto entry = std::make_unique<TWaterMark>(QStringLiteral("x"), text.Clone());
        // The font list path points into the temporary folder.
        TfrmTextSet dialog(dir_.filePath(QStringLiteral("fonts.txt")));
        dialog.setEntry(entry.get(), false, nullptr);
        // The font size is 0 here, set just above, and loading the entry raises it to 1; the
        // rotation of INT_MIN is brought into 0 to 359.
        QCOMPARE(dialog.text()->fontsize, 1);
        QVERIFY(dialog.text()->Rotation >= 0 && dialog.text()->Rotation < 360);
    }

    void marginFrameRunsAroundTheArea() {
        TextWatermark text;
        text.Text.clear();
        // Margins below 1 act as fractions of the page: 0.2 × 585 = 117 on the left and 0.2 × 841
        // = 168.2 at the top, giving the corner below.
        text.marTop = text.marLeft = text.marRight = text.marBottom = 0.2;
        QImage page = WhitePage();
        TTextMeasurer measurer;
        DrawTextPreview(page, text, true, 0, 0, measurer);
        // The threshold of 250 catches the light frame lines that a lower threshold would miss.
        QCOMPARE(Ink(page, 250), QRect(QPoint(117, 168), QPoint(467, 672)));
        // The frame is drawn in a blue tone: full blue and little red.
        QCOMPARE(qBlue(page.pixel(117, 168)), 255);
        QVERIFY(qRed(page.pixel(117, 168)) < 100);
        text.marLeft = 0.1;  // 58.5 goes to the even neighbour
        QImage second = WhitePage();
        DrawTextPreview(second, text, true, 0, 0, measurer);
        QCOMPARE(Ink(second, 250).left(), 58);
    }

    void missingSamplePageGivesAWhitePage() {
        const QImage page = WhitePage();
        QCOMPARE(page.size(), QSize(kWidth, kHeight));
        QCOMPARE(Ink(page, 255), QRect());
        // Unlike the path in WhitePage, this resource exists, so the real sample page loads.
        const QImage sample = SamplePage(kImagePreviewPage);
        QCOMPARE(sample.size(), kImagePreviewPage);
        QVERIFY(!Ink(sample).isEmpty());  // the shipped page has some "text" on it
        // The preview control's size is reached by resampling, whatever the page size.
        QCOMPARE(ResampledPreview(sample).size(), kPreviewControl);
    }

    void imageIsPlacedAtItsStoredSize() {
        const QString path = dir_.filePath(QStringLiteral("alpha.png"));
        QVERIFY(test::WriteAlphaPicture(path, 100, 50));
        TImageWatermark image;
        QString error;
        QVERIFY(image.LoadPictureFile(path, error));
        // The stored size of 200 by 100 replaces the picture's own 100 by 50.
        image.imagewidth = 200;
        image.imageheight = 100;
        image.position = TWatermarkItem::WM_RB;
        image.marRight = image.marBottom = 20;
        QImage page = WhitePage();
        QVERIFY(DrawImagePreview(page, image, false));
        const QRect ink = Ink(page, 250);
        // The right edge is 585 - 20 - 1 = 564, the last pixel inside the right margin.
        QVERIFY2(std::abs(ink.right() - (kWidth - 21)) <= 1,
                 qPrintable(QString::number(ink.right())));
        // The disc leaves a tenth of the picture's height free below it.
        QVERIFY2(std::abs(ink.bottom() - (kHeight - 21 - 10)) <= 1,
                 qPrintable(QString::number(ink.bottom())));
        QVERIFY(std::abs(ink.width() - 200) <= 2);
        // The transparent ground lets the page show: its corner stays white.
        QCOMPARE(page.pixel(kWidth - 220 + 1, kHeight - 120 + 1) & 0xFFFFFF, 0xFFFFFFu);

        // With 20-point margins the area is 545 wide, so a 2:1 picture fitted into it spans more
        // than 500 pixels.
        image.Layout = TWatermarkItem::wm_fit;  // 100 by 50 fitted into the area
        QImage fitted = WhitePage();
        QVERIFY(DrawImagePreview(fitted, image, false));
        QVERIFY(Ink(fitted, 250).width() > 500);
    }

    void imageAsBackgroundShowsOnlyOnWhite() {
        const QString path = dir_.filePath(QStringLiteral("red.png"));
        QImage red(50, 50, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        QVERIFY(red.save(path));
        TImageWatermark image;
        QString error;
        QVERIFY(image.LoadPictureFile(path, error));
        image.Layout = TWatermarkItem::wm_strech;
        // As a background, the picture is expected only where the page is white.
        image.IsBackground = true;
        QImage page = WhitePage();
        // One dark pixel stands in for existing page content that the background must not cover.
        page.setPixel(10, 10, qRgb(0, 0, 0));
        QVERIFY(DrawImagePreview(page, image, false));
        QCOMPARE(page.pixel(10, 10) & 0xFFFFFF, 0u);
        QCOMPARE(page.pixel(11, 10) & 0xFFFFFF, 0xFF0000u);
    }

    // The dialog keeps the decoded picture between redraws, and decodes a new one when asked.
    void pictureCacheFollowsThePicture() {
        // One cache serves all three draws, so each one must notice that the picture or its
        // settings have changed.
        TPreviewPictureCache cache;
        TImageWatermark image;
        image.Layout = TWatermarkItem::wm_strech;
        for (const QColor colour : {QColor(255, 0, 0), QColor(0, 0, 255)}) {
            // The file is named after the colour's hex code without the leading '#', so the two
            // pictures get different paths.
            const QString path = dir_.filePath(colour.name().mid(1) + QStringLiteral(".png"));
            QImage plain(40, 40, QImage::Format_RGB32);
            plain.fill(colour);
            QVERIFY(plain.save(path));
            QString error;
            QVERIFY(image.LoadPictureFile(path, error));
            QImage page = WhitePage();
            QVERIFY(DrawImagePreview(page, image, false, cache));
            // 300, 400 lies inside the stretched picture; if the cache kept the red picture, the
            // blue pass would fail here.
            QCOMPARE(page.pixel(300, 400) & 0xFFFFFF, colour.rgb() & 0xFFFFFF);
        }
        // With the picture's own colour made transparent, a cache that ignored the change would
        // still show blue at 300, 400.
        image.TransEnable = true;
        image.TransColor = 0xFF0000;  // blue, the picture's own colour
        QImage page = WhitePage();
        QVERIFY(DrawImagePreview(page, image, false, cache));
        QCOMPARE(page.pixel(300, 400) & 0xFFFFFF, 0xFFFFFFu);
    }

    void emptyImageDrawsNothing() {
        TImageWatermark image;
        QImage page = WhitePage();
        // A default entry holds no picture, so the call returns false and leaves the page
        // untouched.
        QVERIFY(!DrawImagePreview(page, image, true));
        QCOMPARE(Ink(page, 255), QRect());
        image.ImageSteam = QStringLiteral("bm90IGEgcGljdHVyZQ==");  // "not a picture"
        QVERIFY(!DrawImagePreview(page, image, true));
    }
};

}  // namespace picadex

// The main function is generated here; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(picadex::WatermarkPreviewTest)
#include "watermark_preview_qtest.moc"
