// TextWatermark: one line of text (or one line per page) drawn onto the selected pages.
#pragma once

#include "watermark/watermark_item.h"

namespace picadex {

// A text watermark whose published properties are written to and read from the watermark file one
// element each; Draw turns them into text, an optional shadow pass and links on each selected
// page.
class TextWatermark : public TWatermarkItem {
    Q_OBJECT
    // Declaration order is the order of the elements in the watermark file.
    Q_PROPERTY(bool TextList MEMBER TextList)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QString PreViewImgStream MEMBER PreViewImgStream)
    Q_PROPERTY(TWatermarkItem::TWmUnit Unitofwm MEMBER Unitofwm)
    Q_PROPERTY(bool Percentage MEMBER Percentage)
    Q_PROPERTY(int StandardFont MEMBER StandardFont)
    Q_PROPERTY(QString fontname MEMBER fontname)
    Q_PROPERTY(int fontcolor MEMBER fontcolor)
    Q_PROPERTY(int fontsize MEMBER fontsize)
    Q_PROPERTY(int fontstyle MEMBER fontstyle)
    Q_PROPERTY(bool highlight MEMBER highlight)
    Q_PROPERTY(int highlightColor MEMBER highlightColor)
    Q_PROPERTY(bool IsBackground MEMBER IsBackground)
    Q_PROPERTY(int Opacity MEMBER Opacity)
    Q_PROPERTY(int Rotation MEMBER Rotation)
    Q_PROPERTY(TWatermarkItem::Twmlayout Layout MEMBER Layout)
    Q_PROPERTY(bool IsTile MEMBER IsTile)
    Q_PROPERTY(int Tilew MEMBER Tilew)
    Q_PROPERTY(int Tileh MEMBER Tileh)
    Q_PROPERTY(TWatermarkItem::TwmPosition Position MEMBER Position)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(bool Embed MEMBER Embed)
    Q_PROPERTY(bool Shadowuse MEMBER Shadowuse)
    Q_PROPERTY(int Shadowopacity MEMBER Shadowopacity)
    Q_PROPERTY(int shadowangle MEMBER shadowangle)
    Q_PROPERTY(double shadowdistance MEMBER shadowdistance)
    Q_PROPERTY(int shadowColor MEMBER shadowColor)
    Q_PROPERTY(bool PageNo MEMBER PageNo)
    Q_PROPERTY(QString PageRange MEMBER PageRange)
    Q_PROPERTY(bool PageOnlyEven MEMBER PageOnlyEven)
    Q_PROPERTY(bool PageOnlyOdd MEMBER PageOnlyOdd)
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
    Q_PROPERTY(TWatermarkItem::TDateMethod DTDateMethod MEMBER DTDateMethod)
    Q_PROPERTY(QString DTDateFormat MEMBER DTDateFormat)
    Q_PROPERTY(TWatermarkItem::TTimeMethod DTTimeMethod MEMBER DTTimeMethod)
    Q_PROPERTY(QString DtTimeFormat MEMBER DtTimeFormat)
    Q_PROPERTY(QString MarkGuid MEMBER MarkGuid)
    Q_PROPERTY(bool wmSelected MEMBER wmSelected)

  public:
    // Q_INVOKABLE lets the meta-object system create an instance; each new instance gets a fresh
    // MarkGuid.
    Q_INVOKABLE explicit TextWatermark(QObject* parent = nullptr);

    // When set, each page draws its own line of Text (page d takes line d) instead of the whole
    // expanded text.
    bool TextList = false;
    // May hold placeholders that Draw expands for date, time, document, file and page number.
    QString Text = QStringLiteral("kestrix watermark");
    QString PreViewImgStream;
    TWmUnit Unitofwm = wmu_inch;
    bool Percentage = true;
    // Draw adds the standard font for 0..13; otherwise it adds fontname, subsetted when Embed is
    // set.
    int StandardFont = 4;  // 0..13 a standard font, anything else the TrueType `fontname`
    QString fontname = QStringLiteral("Tahoma");
    // The default 16711680 gives red 0, green 0 and blue 1.0 once split into components.
    int fontcolor = 16711680;  // red in the low byte, then green, then blue
    // Draw uses its absolute value, so a negative size draws at the positive size.
    int fontsize = 24;
    int fontstyle = 0;  // bold 1, italic 2, underline 4, strike-out 8: the dialog's preview only
    bool highlight = false;
    // 16777215 splits into 1.0 for all three components.
    int highlightColor = 16777215;
    bool IsBackground = false;
    // 0..255, clamped on read; the shadow's copy takes Shadowopacity here.
    int Opacity = 255;
    // Degrees, added to the page's own rotation and normalised before drawing.
    int Rotation = 0;
    // wm_strech scales the text to fill the margin area; other layouts anchor it at Position.
    Twmlayout Layout = wm_fit;
    bool IsTile = false;
    // Gaps added to each tile's size; clamped to plus or minus 200000 on read.
    int Tilew = 5;
    int Tileh = 5;
    // Turned with the page rotation before anchoring.
    TwmPosition Position = WM_MM;
    // Margins turned with the page rotation and taken off the page rectangle to give the drawing
    // area.
    double marTop = 0, marLeft = 0, marRight = 0, marBottom = 0;
    bool Embed = true;
    bool Shadowuse = false;
    int Shadowopacity = 100;
    // Degrees, measured against Rotation: the offset's direction is shadowangle minus Rotation.
    int shadowangle = 30;
    // Length of the shadow's offset; a non-finite value counts as 0.
    double shadowdistance = 10;
    // 8421504 splits into 128/255 for each component.
    int shadowColor = 8421504;
    // These four feed pageFilter and choose which pages are drawn.
    bool PageNo = false;
    QString PageRange;
    bool PageOnlyEven = false;
    bool PageOnlyOdd = false;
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
    TDateMethod DTDateMethod = dm_syslong;
    QString DTDateFormat;
    TTimeMethod DTTimeMethod = tm_systime;
    QString DtTimeFormat;
    // Compared with the document's record under the entry's name, so a document already stamped
    // with this identity is skipped.
    QString MarkGuid;
    bool wmSelected = false;

    TWatermarkKind kind() const override { return TWatermarkKind::Text; }
    QString markGuid() const override { return MarkGuid; }
    // Maps this kind's property names onto the shared page selection.
    TPageFilter pageFilter() const override {
        return {PageNo, PageRange, PageOnlyEven, PageOnlyOdd};
    }
    int opacity() const override { return Opacity; }
    bool isBackground() const override { return IsBackground; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    void CheckRanges(QStringList& warnings) override;
};

}  // namespace picadex
