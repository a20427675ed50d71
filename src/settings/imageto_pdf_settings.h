// Conversion settings: everything that shapes how images become PDF pages.
#pragma once

#include <QString>

#include "settings/base_settings.h"

namespace picadex {

class TImagetoPdfSettings : public TBaseSettings {
    Q_OBJECT

  public:
    // Text of each bookmark, from the image's file name.
    enum TmVXBookMark { bm_namewithoutext, bm_shortname, bm_fullname };
    Q_ENUM(TmVXBookMark)
    // Insert before or after the reference page of an existing PDF.
    enum TappendPosition { ap_before, ap_after };
    Q_ENUM(TappendPosition)

    Q_INVOKABLE explicit TImagetoPdfSettings(QObject* parent = nullptr);

    std::span<const TValueRule> valueRules() const override;
    // The open and permissions passwords live in the keyring, not in the store.
    QStringList passwordProperties() const override;

    // Image transforms. ConvertBWValue: threshold 0..255.
    double RotationAngle = 0;
    bool AutoPortrait = false;
    bool AutoLandscape = false;
    bool FlipHori = false;
    bool FlipVert = false;
    bool Grayscale = false;
    bool Negative = false;
    bool ConvertBW = false;
    int ConvertBWValue = 200;
    // Photos are placed as their Exif orientation says; off, as their pixels are stored.
    bool hExifRotate = true;

    // Output quality: the small-size profile (h*) and the normal profile (hNormal*).
    bool hSmallCompress = true;
    int hJpegQ = 85;
    int hMaxDpi = 96;
    int hResampleFilter = 9;  // index into kResampleFilterNames
    int hResampleWidth = 1500;
    int hResampleHeight = 2000;
    bool hNormalCompress = true;
    int hNormalJpegQ = 85;
    int hNormalPNGQ = 9;
    int hNormalBMPQ = 0;
    int hNormalPCXQ = 0;
    int hNormalTIFQ = 0;
    int hNormalTGAQ = 0;
    int defaultDPI = 96;

    // Page size (inches), orientation and layout.
    bool pImagesize = true;
    QString PageSize;
    bool pCustom = false;
    double pwidth = 8.27;
    double pheigth = 11.69;
    bool iscross = false;
    int LayoutPageNum = 1;  // 1, 2, 3, 4, 6, 9, 16, or kCustomGrid
    int LayoutPageW = 2;
    int LayoutPageH = 4;
    int ordering = 1;  // 1 horizontal, 0 vertical
    double pageTop = 0;
    double pageLeft = 0;
    double pageRight = 0;
    double pageBottom = 0;
    double marTop = 0.1;
    double marLeft = 0.1;
    double marRight = 0.1;
    double marBottom = 0.1;
    int position = 1;  // 0 stretch, 1 fit

    // Document information.
    QString vxpTitle;
    QString vxpSubjects;
    QString vxpAuthor;
    QString vxpKeywords;

    // Security.
    bool scencrypt = false;
    bool scisopenpwd = false;
    QString scopenpwd;
    bool scispermitpwd = false;
    QString scpermitpwd;
    int scprintallow = 0;   // 0 none, 1 low resolution, 2 high resolution
    int scchangeallow = 0;  // bit set
    bool sccancopy = false;
    // Text access for screen readers; kept so the user's choice survives a restart.
    bool scaccessible = false;
    // 1 RC4 40-bit, 2 RC4 128-bit, 3 AES-128, 4 AES-256.
    int sclevel = 4;

    // Viewer preferences.
    int olPageMode = 0;
    int olOpenZoom = 0;
    int olOpenPage = 0;
    bool olFitWindowToPage = false;
    bool olCenterWindow = false;
    bool olFullScreen = false;
    bool olHidemenubar = false;
    bool olHidetoolbar = false;
    bool olHideWindowUI = false;

    // Bookmarks.
    bool bmAdd = false;
    TmVXBookMark bmType = bm_namewithoutext;

    // Text recognition: an invisible text layer over each picture, in these languages ("eng",
    // several joined by "+").
    bool hOcr = false;
    QString hOcrLanguage = QStringLiteral("eng");

    // E-mail delivery.
    QString hRecipients;
    QString hSubject;
    QString hEmaiBody;
    QString htmpbasename = QStringLiteral("Attachment");

    // Export to images.
    QString IEoutDir;
    int Ieoutformat = 2;  // 0 BMP, 1 TIFF, 2 JPEG
    QString IEoutSaveName = QStringLiteral("{#:000}_{basename}");
    int IETiffCompress = 1;  // 0 none, 1 PackBits, 2 JPEG
    int IEQualityJepg = 90;
    int IEQualityTiffJepg = 90;

    // Append to an existing PDF.
    QString APappendpdf;
    int APappendPage = 1;  // 1 first page, -1 last page, else a page number
    TappendPosition ApappendPosition = ap_before;

    // Other commands.
    int DeskewAngle = 30;
    int hScannerJPGQ = 100;
    bool ScanFirst = true;
    double ScanDpiX = 0;
    double ScanDpiY = 0;
    int ScanColorType = 0;
    double ScanFrameLeft = 0;
    double ScanFrameTop = 0;
    double ScanFrameRight = 0;
    double ScanFrameBottom = 0;
    QString hBurnDiscTitle = QStringLiteral("My PDF");
    QString hBurnLastExeName = QStringLiteral("My PDF");

    // LayoutPageNum of the custom grid of LayoutPageW by LayoutPageH cells.
    static constexpr int kCustomGrid = 99;

  private:
    Q_PROPERTY(double RotationAngle MEMBER RotationAngle)
    Q_PROPERTY(bool AutoPortrait MEMBER AutoPortrait)
    Q_PROPERTY(bool AutoLandscape MEMBER AutoLandscape)
    Q_PROPERTY(bool FlipHori MEMBER FlipHori)
    Q_PROPERTY(bool FlipVert MEMBER FlipVert)
    Q_PROPERTY(bool Grayscale MEMBER Grayscale)
    Q_PROPERTY(bool Negative MEMBER Negative)
    Q_PROPERTY(bool ConvertBW MEMBER ConvertBW)
    Q_PROPERTY(int ConvertBWValue MEMBER ConvertBWValue)
    Q_PROPERTY(bool hExifRotate MEMBER hExifRotate)
    Q_PROPERTY(bool hSmallCompress MEMBER hSmallCompress)
    Q_PROPERTY(int hJpegQ MEMBER hJpegQ)
    Q_PROPERTY(int hMaxDpi MEMBER hMaxDpi)
    Q_PROPERTY(int hResampleFilter MEMBER hResampleFilter)
    Q_PROPERTY(int hResampleWidth MEMBER hResampleWidth)
    Q_PROPERTY(int hResampleHeight MEMBER hResampleHeight)
    Q_PROPERTY(bool hNormalCompress MEMBER hNormalCompress)
    Q_PROPERTY(int hNormalJpegQ MEMBER hNormalJpegQ)
    Q_PROPERTY(int hNormalPNGQ MEMBER hNormalPNGQ)
    Q_PROPERTY(int hNormalBMPQ MEMBER hNormalBMPQ)
    Q_PROPERTY(int hNormalPCXQ MEMBER hNormalPCXQ)
    Q_PROPERTY(int hNormalTIFQ MEMBER hNormalTIFQ)
    Q_PROPERTY(int hNormalTGAQ MEMBER hNormalTGAQ)
    Q_PROPERTY(int defaultDPI MEMBER defaultDPI)
    Q_PROPERTY(bool pImagesize MEMBER pImagesize)
    Q_PROPERTY(QString PageSize MEMBER PageSize)
    Q_PROPERTY(bool pCustom MEMBER pCustom)
    Q_PROPERTY(double pwidth MEMBER pwidth)
    Q_PROPERTY(double pheigth MEMBER pheigth)
    Q_PROPERTY(bool iscross MEMBER iscross)
    Q_PROPERTY(int LayoutPageNum MEMBER LayoutPageNum)
    Q_PROPERTY(int LayoutPageW MEMBER LayoutPageW)
    Q_PROPERTY(int LayoutPageH MEMBER LayoutPageH)
    Q_PROPERTY(int ordering MEMBER ordering)
    Q_PROPERTY(double pageTop MEMBER pageTop)
    Q_PROPERTY(double pageLeft MEMBER pageLeft)
    Q_PROPERTY(double pageRight MEMBER pageRight)
    Q_PROPERTY(double pageBottom MEMBER pageBottom)
    Q_PROPERTY(double marTop MEMBER marTop)
    Q_PROPERTY(double marLeft MEMBER marLeft)
    Q_PROPERTY(double marRight MEMBER marRight)
    Q_PROPERTY(double marBottom MEMBER marBottom)
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(QString vxpTitle MEMBER vxpTitle)
    Q_PROPERTY(QString vxpSubjects MEMBER vxpSubjects)
    Q_PROPERTY(QString vxpAuthor MEMBER vxpAuthor)
    Q_PROPERTY(QString vxpKeywords MEMBER vxpKeywords)
    Q_PROPERTY(bool scencrypt MEMBER scencrypt)
    Q_PROPERTY(bool scisopenpwd MEMBER scisopenpwd)
    Q_PROPERTY(QString scopenpwd MEMBER scopenpwd)
    Q_PROPERTY(bool scispermitpwd MEMBER scispermitpwd)
    Q_PROPERTY(QString scpermitpwd MEMBER scpermitpwd)
    Q_PROPERTY(int scprintallow MEMBER scprintallow)
    Q_PROPERTY(int scchangeallow MEMBER scchangeallow)
    Q_PROPERTY(bool sccancopy MEMBER sccancopy)
    Q_PROPERTY(bool scaccessible MEMBER scaccessible)
    Q_PROPERTY(int sclevel MEMBER sclevel)
    Q_PROPERTY(int olPageMode MEMBER olPageMode)
    Q_PROPERTY(int olOpenZoom MEMBER olOpenZoom)
    Q_PROPERTY(int olOpenPage MEMBER olOpenPage)
    Q_PROPERTY(bool olFitWindowToPage MEMBER olFitWindowToPage)
    Q_PROPERTY(bool olCenterWindow MEMBER olCenterWindow)
    Q_PROPERTY(bool olFullScreen MEMBER olFullScreen)
    Q_PROPERTY(bool olHidemenubar MEMBER olHidemenubar)
    Q_PROPERTY(bool olHidetoolbar MEMBER olHidetoolbar)
    Q_PROPERTY(bool olHideWindowUI MEMBER olHideWindowUI)
    Q_PROPERTY(bool bmAdd MEMBER bmAdd)
    Q_PROPERTY(TmVXBookMark bmType MEMBER bmType)
    Q_PROPERTY(bool hOcr MEMBER hOcr)
    Q_PROPERTY(QString hOcrLanguage MEMBER hOcrLanguage)
    Q_PROPERTY(QString hRecipients MEMBER hRecipients)
    Q_PROPERTY(QString hSubject MEMBER hSubject)
    Q_PROPERTY(QString hEmaiBody MEMBER hEmaiBody)
    Q_PROPERTY(QString htmpbasename MEMBER htmpbasename)
    Q_PROPERTY(QString IEoutDir MEMBER IEoutDir)
    Q_PROPERTY(int Ieoutformat MEMBER Ieoutformat)
    Q_PROPERTY(QString IEoutSaveName MEMBER IEoutSaveName)
    Q_PROPERTY(int IETiffCompress MEMBER IETiffCompress)
    Q_PROPERTY(int IEQualityJepg MEMBER IEQualityJepg)
    Q_PROPERTY(int IEQualityTiffJepg MEMBER IEQualityTiffJepg)
    Q_PROPERTY(QString APappendpdf MEMBER APappendpdf)
    Q_PROPERTY(int APappendPage MEMBER APappendPage)
    Q_PROPERTY(TappendPosition ApappendPosition MEMBER ApappendPosition)
    Q_PROPERTY(int DeskewAngle MEMBER DeskewAngle)
    Q_PROPERTY(int hScannerJPGQ MEMBER hScannerJPGQ)
    Q_PROPERTY(bool ScanFirst MEMBER ScanFirst)
    Q_PROPERTY(double ScanDpiX MEMBER ScanDpiX)
    Q_PROPERTY(double ScanDpiY MEMBER ScanDpiY)
    Q_PROPERTY(int ScanColorType MEMBER ScanColorType)
    Q_PROPERTY(double ScanFrameLeft MEMBER ScanFrameLeft)
    Q_PROPERTY(double ScanFrameTop MEMBER ScanFrameTop)
    Q_PROPERTY(double ScanFrameRight MEMBER ScanFrameRight)
    Q_PROPERTY(double ScanFrameBottom MEMBER ScanFrameBottom)
    Q_PROPERTY(QString hBurnDiscTitle MEMBER hBurnDiscTitle)
    Q_PROPERTY(QString hBurnLastExeName MEMBER hBurnLastExeName)
};

using TmVXBookMark = TImagetoPdfSettings::TmVXBookMark;
using TappendPosition = TImagetoPdfSettings::TappendPosition;

}  // namespace picadex
