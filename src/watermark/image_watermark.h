// ImageWatermark: a picture, carried inside the item as Base64, drawn onto the selected pages.
#pragma once

#include <QByteArray>

#include "watermark/watermark_item.h"

namespace picadex {

class TImageWatermark : public TWatermarkItem {
    Q_OBJECT
    // Declaration order is the order of the elements in the watermark file.
    Q_PROPERTY(TWatermarkItem::TWmUnit Unitofwm MEMBER Unitofwm)
    Q_PROPERTY(bool percentage MEMBER percentage)
    Q_PROPERTY(QString ImageSteam MEMBER ImageSteam)
    Q_PROPERTY(QString PreViewImgSteam MEMBER PreViewImgSteam)
    Q_PROPERTY(TWatermarkItem::Twmlayout Layout MEMBER Layout)
    Q_PROPERTY(bool Istile MEMBER Istile)
    Q_PROPERTY(int imagewidth MEMBER imagewidth)
    Q_PROPERTY(int imageheight MEMBER imageheight)
    Q_PROPERTY(bool IsBackground MEMBER IsBackground)
    Q_PROPERTY(int Opacity MEMBER Opacity)
    Q_PROPERTY(int Rotation MEMBER Rotation)
    Q_PROPERTY(TWatermarkItem::TwmPosition position MEMBER position)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(bool PageNo MEMBER PageNo)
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
    Q_PROPERTY(bool TransEnable MEMBER TransEnable)
    Q_PROPERTY(int TransColor MEMBER TransColor)
    Q_PROPERTY(bool GifType MEMBER GifType)
    Q_PROPERTY(QString MarkGuid MEMBER MarkGuid)
    Q_PROPERTY(bool wmSelected MEMBER wmSelected)

  public:
    Q_INVOKABLE explicit TImageWatermark(QObject* parent = nullptr);

    TWmUnit Unitofwm = wmu_inch;
    bool percentage = true;
    QString ImageSteam;  // the picture file's bytes as Base64; empty draws nothing and fails
    QString PreViewImgSteam;
    Twmlayout Layout = wm_origin;
    bool Istile = false;  // stored only: pictures are never tiled
    int imagewidth = 0;   // points, for wm_origin
    int imageheight = 0;
    bool IsBackground = false;
    int Opacity = 255;
    int Rotation = 0;  // degrees counter-clockwise, -359..359
    TwmPosition position = WM_MM;
    double marTop = 0, marLeft = 0, marRight = 0, marBottom = 0;
    bool PageNo = false;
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
    bool TransEnable = false;
    int TransColor = 16777215;  // red in the low byte, then green, then blue
    bool GifType = false;       // stored only
    QString MarkGuid;
    bool wmSelected = false;

    // The largest picture file an item carries.
    static constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
    // The largest drawing size and margin, in points.
    static constexpr int kMaxDrawSize = 200000;

    // Reads the picture file whole into ImageSteam; false (the item unchanged) when the file
    // cannot be read or is larger than kMaxPictureBytes, with the reason in `error`.
    bool LoadPictureFile(const QString& path, QString& error);
    // The picture's bytes; empty when ImageSteam is empty or not valid Base64.
    QByteArray PictureBytes() const;
    // Sets ImageSteam from the picture's bytes.
    void SetPictureBytes(const QByteArray& bytes);

    TWatermarkKind kind() const override { return TWatermarkKind::Image; }
    QString markGuid() const override { return MarkGuid; }
    TPageFilter pageFilter() const override {
        return {PageNo, pagerange, pageonlyeven, pageonlyodd};
    }
    int opacity() const override { return Opacity; }
    bool isBackground() const override { return IsBackground; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    void CheckRanges(QStringList& warnings) override;
};

}  // namespace picadex
