// TliveWatermark: a date stamp the viewer fills in: a read-only text field on each selected page
// and a document script that writes the current date into them when the document is opened or
// printed.
#pragma once

#include "watermark/watermark_item.h"

namespace picadex {

class TliveWatermark : public TWatermarkItem {
    Q_OBJECT
    // Declaration order is the order of the elements in the watermark file.
    Q_PROPERTY(QString PreviewImgStream MEMBER PreviewImgStream)
    Q_PROPERTY(QString LiveFormat MEMBER LiveFormat)
    Q_PROPERTY(int LiveposX MEMBER LiveposX)
    Q_PROPERTY(int LiveposY MEMBER LiveposY)
    Q_PROPERTY(bool LiveBorder MEMBER LiveBorder)
    Q_PROPERTY(int BorderColor MEMBER BorderColor)
    Q_PROPERTY(int BorderWidth MEMBER BorderWidth)
    Q_PROPERTY(int BorderStyle MEMBER BorderStyle)
    Q_PROPERTY(bool NeedFillColor MEMBER NeedFillColor)
    Q_PROPERTY(int BorderFillColor MEMBER BorderFillColor)
    Q_PROPERTY(int LiveFont MEMBER LiveFont)
    Q_PROPERTY(int LiveFontSize MEMBER LiveFontSize)
    Q_PROPERTY(int LiveFontColor MEMBER LiveFontColor)
    Q_PROPERTY(TWatermarkItem::TwmPosition Position MEMBER Position)
    Q_PROPERTY(bool PageNo MEMBER PageNo)
    Q_PROPERTY(QString pagerange MEMBER pagerange)
    Q_PROPERTY(bool pageonlyeven MEMBER pageonlyeven)
    Q_PROPERTY(bool pageonlyodd MEMBER pageonlyodd)
    Q_PROPERTY(TWatermarkItem::TWmUnit Unitofwm MEMBER Unitofwm)
    Q_PROPERTY(bool percentage MEMBER percentage)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(int Opacity MEMBER Opacity)
    Q_PROPERTY(bool IsBackGround MEMBER IsBackGround)
    Q_PROPERTY(QString MarkGuid MEMBER MarkGuid)
    Q_PROPERTY(bool wmSelected MEMBER wmSelected)

  public:
    Q_INVOKABLE explicit TliveWatermark(QObject* parent = nullptr);

    QString PreviewImgStream;
    QString LiveFormat = QStringLiteral("print at:{mm-dd-yy}");
    int LiveposX = 0;
    int LiveposY = 0;  // downwards
    bool LiveBorder = true;
    int BorderColor = 14333120;  // red in the low byte, then green, then blue
    int BorderWidth = 1;
    int BorderStyle = 0;  // solid, dashed, beveled, inset, underline
    bool NeedFillColor = true;
    int BorderFillColor = 14333120;
    int LiveFont = 0;  // standard font 0..13
    int LiveFontSize = 24;
    int LiveFontColor = 16711680;  // -1 stands for black
    TwmPosition Position = WM_MM;
    bool PageNo = false;
    QString pagerange;
    bool pageonlyeven = false;
    bool pageonlyodd = false;
    TWmUnit Unitofwm = wmu_inch;
    bool percentage = true;
    double marTop = 0, marLeft = 0, marRight = 0, marBottom = 0;
    int Opacity = 255;
    bool IsBackGround = false;
    QString MarkGuid;
    bool wmSelected = false;

    TWatermarkKind kind() const override { return TWatermarkKind::Dynamic; }
    QString markGuid() const override { return MarkGuid; }
    TPageFilter pageFilter() const override {
        return {PageNo, pagerange, pageonlyeven, pageonlyodd};
    }
    int opacity() const override { return Opacity; }
    bool isBackground() const override { return IsBackGround; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    void CheckRanges(QStringList& warnings) override;
};

// The base name of a stamp's fields that no field of the document and no script it already
// carries uses: "mydate" and a 15-digit number.
QString UnusedStampName(pdf::TVellix& engine);

}  // namespace picadex
