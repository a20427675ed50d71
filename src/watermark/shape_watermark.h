// ShapeWatermark: a line, a rounded box or an ellipse drawn in the margin area of the selected
// pages.
#pragma once

#include "watermark/watermark_item.h"

namespace picadex {

class TShapeWatermark : public TWatermarkItem {
    Q_OBJECT
    // Declaration order is the order of the elements in the watermark file.
    Q_PROPERTY(QString PreViewImgSteam MEMBER PreViewImgSteam)
    Q_PROPERTY(TshapeType Shapetype MEMBER Shapetype)
    Q_PROPERTY(int ShapeWidth MEMBER ShapeWidth)
    Q_PROPERTY(int ShapeHeight MEMBER ShapeHeight)
    Q_PROPERTY(bool IsTitle MEMBER IsTitle)
    Q_PROPERTY(TWatermarkItem::Twmlayout Layout MEMBER Layout)
    Q_PROPERTY(int Opacity MEMBER Opacity)
    Q_PROPERTY(int Rotation MEMBER Rotation)
    Q_PROPERTY(bool IsBackground MEMBER IsBackground)
    Q_PROPERTY(TWatermarkItem::TwmPosition position MEMBER position)
    Q_PROPERTY(bool percentage MEMBER percentage)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(TWatermarkItem::TWmUnit Unitofwm MEMBER Unitofwm)
    Q_PROPERTY(int FillColor MEMBER FillColor)
    Q_PROPERTY(bool Fill MEMBER Fill)
    Q_PROPERTY(int LineColor MEMBER LineColor)
    Q_PROPERTY(int LineWeight MEMBER LineWeight)
    Q_PROPERTY(TDashStyle lineDashStyle MEMBER lineDashStyle)
    Q_PROPERTY(double ArcRadius MEMBER ArcRadius)
    Q_PROPERTY(bool pageno MEMBER pageno)
    Q_PROPERTY(QString pagerange MEMBER pagerange)
    Q_PROPERTY(bool pageonlyeven MEMBER pageonlyeven)
    Q_PROPERTY(bool pageonlyodd MEMBER pageonlyodd)
    Q_PROPERTY(bool LinkAdd MEMBER LinkAdd)
    Q_PROPERTY(bool LinkIsWeb MEMBER LinkIsWeb)
    Q_PROPERTY(QString LinkWeb MEMBER LinkWeb)
    Q_PROPERTY(bool LinkIsPage MEMBER LinkIsPage)
    Q_PROPERTY(int LinkPage MEMBER LinkPage)
    Q_PROPERTY(TWatermarkItem::TlinkPageMethod linkPageMethod MEMBER linkPageMethod)
    Q_PROPERTY(int linkPageCount MEMBER linkPageCount)
    Q_PROPERTY(bool LinkIsFile MEMBER LinkIsFile)
    Q_PROPERTY(QString LinkFile MEMBER LinkFile)
    Q_PROPERTY(int LinkFilePage MEMBER LinkFilePage)
    Q_PROPERTY(bool LinkBorder MEMBER LinkBorder)
    Q_PROPERTY(bool LinkOpenNew MEMBER LinkOpenNew)
    Q_PROPERTY(QString MarkGuid MEMBER MarkGuid)
    Q_PROPERTY(bool wmSelected MEMBER wmSelected)

  public:
    enum TshapeType { st_line, st_box, st_circle };
    Q_ENUM(TshapeType)
    // Solid; dashes of 2, 4 or 6 points with gaps of 2.
    enum TDashStyle { ds_line, ds_dd, ds_md, ds_ld };
    Q_ENUM(TDashStyle)

    Q_INVOKABLE explicit TShapeWatermark(QObject* parent = nullptr);

    QString PreViewImgSteam;
    TshapeType Shapetype = st_circle;
    int ShapeWidth = 0;    // points, for wm_origin; its absolute value is used
    int ShapeHeight = 0;   // points, for wm_origin; below 1 counts as 1
    bool IsTitle = false;  // stored only
    Twmlayout Layout = wm_fit;
    int Opacity = 255;
    int Rotation = 0;  // degrees; only lines turn
    bool IsBackground = false;
    TwmPosition position = WM_MM;
    bool percentage = true;
    double marTop = 0, marLeft = 0, marRight = 0, marBottom = 0;
    TWmUnit Unitofwm = wmu_inch;
    int FillColor = 0;  // red in the low byte, then green, then blue
    bool Fill = false;
    int LineColor = 16711680;
    int LineWeight = 2;  // points
    TDashStyle lineDashStyle = ds_line;
    double ArcRadius = 5;  // corner radius of boxes, points
    bool pageno = false;
    QString pagerange;
    bool pageonlyeven = false;
    bool pageonlyodd = false;
    bool LinkAdd = false;
    bool LinkIsWeb = true;
    QString LinkWeb;
    bool LinkIsPage = false;
    int LinkPage = 1;
    TlinkPageMethod linkPageMethod = lp_none;
    int linkPageCount = 1;
    bool LinkIsFile = false;
    QString LinkFile;
    int LinkFilePage = 1;
    bool LinkBorder = false;
    bool LinkOpenNew = true;
    QString MarkGuid;
    bool wmSelected = false;

    // The largest shape size, line width, radius and margin, in points.
    static constexpr int kMaxDrawSize = 200000;

    TWatermarkKind kind() const override { return TWatermarkKind::Shape; }
    QString markGuid() const override { return MarkGuid; }
    TPageFilter pageFilter() const override {
        return {pageno, pagerange, pageonlyeven, pageonlyodd};
    }
    int opacity() const override { return Opacity; }
    bool isBackground() const override { return IsBackground; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    void CheckRanges(QStringList& warnings) override;
};

}  // namespace picadex
