// Not a test: pictures of the text and image watermark dialogs and of the settings' watermark
// page, for a look at their layout. Run under a window manager; writes PNGs to argv[1].
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <QPainter>
#include <QProcess>
#include <QThread>
#include "app/lang/language.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/settings_dialog/watermark_tab.h"
#include "app/watermark_dialogs/image_watermark_dialog.h"
#include "app/watermark_dialogs/sample_page.h"
#include "app/watermark_dialogs/text_preview.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "dialog_fixtures.h"
#include "pdf/vellix.h"
#include "settings/settings_location.h"
#include "settings/settings_session.h"
#include "watermark/placeholders.h"
#include "watermark/watermark_store.h"

using namespace picadex;

namespace {

// The window as the window manager shows it, frame included.
bool Shoot(QWidget& window, const QString& path) {
    // Shows, raises and activates the window, then pumps events for about 900 ms (30 rounds of 30
    // ms) so the window manager can map, decorate and paint it before the grab.
    window.show();
    window.raise();
    window.activateWindow();
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(30);
    }
    // grabWindow with window id 0 grabs the screen itself, so cutting out the frame geometry takes
    // the title bar and border too, and anything lying over the window as well.
    QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    window.hide();
    return shot.save(path);
}

// The Draft entry's preview on a white page beside MuPDF's render of a one-page build of the
// same entry, and both laid over each other: red only in the preview, cyan only in the build.
bool ComparePreviewWithBuild(const TextWatermark& text, const QString& folder, const QString& out) {
    // The preview is drawn on the same page size the PDF engine is given below, so at 72 dpi both
    // renders come out with equal pixel sizes.
    QImage preview = SamplePage(kTextPreviewPage, QStringLiteral(":/none"));
    TTextMeasurer measurer;
    DrawTextPreview(preview, text, false, 0, 0, measurer);
    pdf::TVellix engine;
    engine.SetPageDimensions(kTextPreviewPage.width(), kTextPreviewPage.height());
    TWatermarkList list;
    // The list gets a clone of the item, so the entry handed to the text dialog later keeps its
    // own item untouched by Apply.
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("Draft"), text.Clone()));
    list.Apply(engine, QString(), TExpansionEnvironment::Current());
    const QString pdf = QDir(folder).filePath(QStringLiteral("draft.pdf"));
    const QString png = QDir(folder).filePath(QStringLiteral("draft.png"));
    // SaveToFile reports success as 1; any other result, or mutool failing or missing (a non-zero
    // exit), ends the comparison with false before any sheet is written.
    if (engine.SaveToFile(pdf.toStdString()) != 1) return false;
    // At 72 dpi one PDF point becomes one pixel, which is what lets the render line up with the
    // preview pixel for pixel.
    if (QProcess::execute(QStringLiteral("mutool"),
                          {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                           QStringLiteral("72"), QStringLiteral("-o"), png, pdf}) != 0)
        return false;
    const QImage built = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage shown = preview.convertToFormat(QImage::Format_RGB32);
    // Differing sizes would make a pixel-by-pixel overlay meaningless, so they count as failure.
    if (built.size() != shown.size()) return false;
    QImage overlay(shown.size(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Each pixel is reduced to grey: the build's grey becomes the red channel and the
            // preview's the green and blue, so where both are white the pixel stays white and
            // where both are dark it turns black.
            const int a = qGray(shown.pixel(x, y)), b = qGray(built.pixel(x, y));
            overlay.setPixel(x, y, qRgb(b, a, a));
        }
    }
    // Three panels of the page's size side by side with 10 px dark grey gaps, preview, build and
    // overlay, so the width is 3w + 20.
    QImage sheet(shown.width() * 3 + 20, shown.height(), QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, shown);
    painter.drawImage(shown.width() + 10, 0, built);
    painter.drawImage(2 * shown.width() + 20, 0, overlay);
    painter.end();
    return sheet.save(out);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    // Loads the language from an empty argument so the dialogs show their texts.
    InstallLanguage(LoadLanguage({}));
    // Every file written besides the pictures goes here and is removed when data goes out of
    // scope.
    QTemporaryDir data;
    bool ok = true;

    // Text with a shadow, tiled.
    TWatermarkList list;
    auto text = test::TextEntry(QStringLiteral("Draft"));
    TextWatermark& t = test::TextOf(*text);
    t.Text = QStringLiteral("DRAFT %LocalDate(YY-MM-DD)%");
    t.fontsize = 28;
    t.fontcolor = 0x2020C0;  // red
    t.Rotation = 30;
    t.IsTile = true;
    t.Tilew = 40;
    t.Tileh = 60;
    t.Opacity = 200;
    t.Shadowuse = true;
    t.Shadowopacity = 140;
    t.marTop = t.marLeft = 0.1;
    // The first result is assigned; later ones are joined as call && ok, so each picture is still
    // taken after an earlier failure.
    ok = ComparePreviewWithBuild(t, data.path(), out + QStringLiteral("/preview_vs_build.png"));
    TfrmTextSet textDialog(QDir(data.path()).filePath(QStringLiteral("FontList.txt")));
    // The still empty list serves as the name list; entries are appended only after both dialogs
    // are shot.
    textDialog.setEntry(text.get(), false, &list);
    ok = Shoot(textDialog, out + QStringLiteral("/text_watermark_dialog.png")) && ok;

    // An image with an alpha channel, half transparent, turned.
    const QString picture = QDir(data.path()).filePath(QStringLiteral("logo.png"));
    test::WriteAlphaPicture(picture, 240, 160);
    auto image = std::make_unique<TWaterMark>(QStringLiteral("Logo"), TWatermarkKind::Image);
    TImageWatermark& i = test::ImageOf(*image);
    QString error;
    // The load error is not checked; a failed load shows only in the picture.
    i.LoadPictureFile(picture, error);
    i.imagewidth = 240;
    i.imageheight = 160;
    i.Opacity = 150;
    i.Rotation = 20;
    i.position = TWatermarkItem::WM_RT;
    i.marTop = i.marRight = 0.05;
    TfrmImage imageDialog;
    imageDialog.setEntry(image.get(), false, &list);
    ok = Shoot(imageDialog, out + QStringLiteral("/image_watermark_dialog.png")) && ok;

    // The watermark page with three entries, two ticked.
    list.Append(std::move(text));
    list.Append(std::move(image));
    auto third = test::TextEntry(QStringLiteral("Confidential"));
    list.Append(std::move(third));
    list.SaveToFile(QDir(data.path()).filePath(QStringLiteral("Default.wm")));
    // The three flags tick the first and third of the three entries just saved.
    picadex::WriteCheckStatus(
        QDir(data.path()).filePath(QStringLiteral("WaterMarkCheckStatus.txt")),
        {true, false, true});
    TSettingsSession session(TSettingsLocation::iniFile(data.filePath(QStringLiteral("s.ini"))),
                             nullptr);
    session.application().hifWatermark = true;
    TfrmSetting settings(session);
    // The tab is fetched by name and cast unchecked, then pointed at the temporary folder that
    // holds Default.wm and the tick file written above.
    auto* tab = static_cast<TWatermarkTab*>(settings.tab(QStringLiteral("Watermark")));
    tab->openFolder(data.path(), {});
    settings.showTab(QStringLiteral("Watermark"));
    ok = Shoot(settings, out + QStringLiteral("/settings_watermark_tab.png")) && ok;
    // Exit code 1 when the comparison or any grab or save failed.
    return ok ? 0 : 1;
}
