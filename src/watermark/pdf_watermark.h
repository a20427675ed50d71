// PdfWatermark: pages of another PDF, held in the item as Base64, stamped onto the selected
// pages, the source pages repeating in a cycle over the target pages.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "watermark/watermark_item.h"

namespace picadex {

class PdfWatermark : public TWatermarkItem {
    Q_OBJECT
    // Declaration order is the order of the elements in the watermark file.
    Q_PROPERTY(int curPage MEMBER curPage)
    Q_PROPERTY(QString PreviewImgStream MEMBER PreviewImgStream)
    Q_PROPERTY(bool percentage MEMBER percentage)
    Q_PROPERTY(TWatermarkItem::TWmUnit UnitOfWm MEMBER UnitOfWm)
    Q_PROPERTY(QString pdfsteam MEMBER pdfsteam)
    Q_PROPERTY(int Opacity MEMBER Opacity)
    Q_PROPERTY(bool allpage MEMBER allpage)
    Q_PROPERTY(QString pdfpagerange MEMBER pdfpagerange)
    Q_PROPERTY(bool IsBackground MEMBER IsBackground)
    Q_PROPERTY(TWatermarkItem::Twmlayout Layout MEMBER Layout)
    Q_PROPERTY(int pdfWidth MEMBER pdfWidth)
    Q_PROPERTY(int pdfheight MEMBER pdfheight)
    Q_PROPERTY(TWatermarkItem::TwmPosition position MEMBER position)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(bool Pageno MEMBER Pageno)
    Q_PROPERTY(QString pagerange MEMBER pagerange)
    Q_PROPERTY(bool pageonlyeven MEMBER pageonlyeven)
    Q_PROPERTY(bool pageonlyodd MEMBER pageonlyodd)
    Q_PROPERTY(QString MarkGuid MEMBER MarkGuid)
    Q_PROPERTY(bool wmSelected MEMBER wmSelected)
    // Opens an encrypted source; last, so files without it read as before.
    Q_PROPERTY(QString pdfpassword MEMBER pdfpassword)

  public:
    Q_INVOKABLE explicit PdfWatermark(QObject* parent = nullptr);

    int curPage = 1;
    QString PreviewImgStream;
    bool percentage = true;
    TWmUnit UnitOfWm = wmu_inch;
    QString pdfsteam;  // the source file's bytes as Base64
    int Opacity = 255;
    bool allpage = true;
    QString pdfpagerange;  // stored only: the source pages come from `pagerange`
    bool IsBackground = false;
    Twmlayout Layout = wm_fit;
    int pdfWidth = 0;
    int pdfheight = 0;
    TwmPosition position = WM_MM;
    double marTop = 0, marLeft = 0, marRight = 0, marBottom = 0;
    bool Pageno = false;
    // The source pages when `allpage` is false, and the target pages when `Pageno` is true.
    QString pagerange;
    bool pageonlyeven = false;
    bool pageonlyodd = false;
    QString MarkGuid;
    bool wmSelected = false;
    QString pdfpassword;

    TWatermarkKind kind() const override { return TWatermarkKind::Pdf; }
    QString markGuid() const override { return MarkGuid; }
    TPageFilter pageFilter() const override {
        return {Pageno, pagerange, pageonlyeven, pageonlyodd};
    }
    int opacity() const override { return Opacity; }
    bool isBackground() const override { return IsBackground; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    void CheckRanges(QStringList& warnings) override;
};

// The source pages `range` names in a source of `pageCount` pages, ascending: numbers and
// ranges separated by commas, every dash a range dash (a leading one from page 1), "ALL" every
// page. Pages outside 1..pageCount are left out and told in `ignored`; nothing when a page is
// named twice or no page remains (`error` says which).
std::optional<std::vector<int>> SourcePageList(const QString& range, int pageCount,
                                               QStringList& ignored, QString& error);

}  // namespace picadex
