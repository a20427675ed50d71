// Application and batch settings: remembered choices, scanner, batches and the FTP target.
#pragma once

#include <QString>

#include "settings/base_settings.h"

namespace picadex {

// Every Q_PROPERTY below uses MEMBER, so each field is readable and writable, and
// publishedProperties lists all of them in declaration order.
class TSecuritySet : public TBaseSettings {
    Q_OBJECT

  public:
    // Scanner interface.
    enum TIEAcquireApi { ieaTWain, ieaWIA };
    // Q_ENUM registers the key names, so ScanSupport has kind Enumeration and can be read back
    // from its ordinal or from the name ieaTWain or ieaWIA.
    Q_ENUM(TIEAcquireApi)

    // FTPServer starts as the loopback host; Applocation as the running program's path.
    Q_INVOKABLE explicit TSecuritySet(QObject* parent = nullptr);

    std::span<const TValueRule> valueRules() const override;
    // The FTP password lives in the keyring, not in the store.
    QStringList passwordProperties() const override;

    // These setters assign the field directly and do not check it against the rule table. For
    // example, SetOutputtype(9) leaves 9 in hOutputtype.
    Q_INVOKABLE void Setloadpdfpath(const QString& value) { hloadpdfpath = value; }
    Q_INVOKABLE void SetSaveAllpdfPath(const QString& value) { hSaveallpdfpath = value; }
    Q_INVOKABLE void SetOutputtype(int value) { hOutputtype = value; }
    Q_INVOKABLE void SetifWatermark(bool value) { hifWatermark = value; }
    Q_INVOKABLE void SetScanner(const QString& value) { hScanner = value; }
    Q_INVOKABLE void SetViewType(int value) { hViewType = value; }

    QString hloadpdfpath;
    QString hSaveallpdfpath;
    int hOutputtype = 0;  // 0 high quality, 1..3 small-size profiles
    bool hifWatermark = false;
    QString hScanner;
    int hViewType = 0;  // 0 thumbnails, 1 list
    bool hlastscanCheck = true;
    bool SnEnable = false;
    bool SnFileTransfer = false;
    bool SnCompatibity = false;
    bool SnMemoryHandle = false;
    bool SnBuffered = false;
    bool SnLogScan = false;
    QString SnLogPath;
    bool SnDeleteLastImg = false;
    QString MDChooseDir;
    bool MDSameDir = true;
    bool MDSubDiretory = false;
    bool MDCustom = false;
    QString MDOutDIR;
    QString MutiOutPatton = QStringLiteral("{#:000}{basename}");
    QString MutiOutDir;
    // The rule table bounds it to 0..5 with 0 as its value outside that range.
    int SRRangeMode = 0;
    QString FTPServer;
    // Defaults to 21; the rule table bounds it to 1..65535.
    int FTPPort = 21;
    QString FTPUserName;
    // It is still a published String property, so copyPublishedProperties copies it like any other
    // unless its name is in the skip list.
    QString FTPPassword;
    QString FTPPath;
    int FTPSecure = 0;  // 0 plain FTP, 1 TLS when the server offers it, 2 TLS required
    // Kind Enumeration; toStoredValue writes it as its integer ordinal, 0 for ieaTWain.
    TIEAcquireApi ScanSupport = ieaTWain;
    bool ScanSettingsSave = false;
    // An index into choices::kBuildCommands; the rule table bounds it to 0..7 with 0 as its value
    // outside that range.
    int MLastBuildType = 0;
    // Like every field here it is published, so copyPublishedProperties overwrites the
    // constructor's path from a source object unless skipped.
    QString Applocation;

  private:
    // The properties sit in the private section, but Q_PROPERTY is read by moc, so the access
    // specifier does not hide them from the meta-object.
    Q_PROPERTY(QString hloadpdfpath MEMBER hloadpdfpath)
    Q_PROPERTY(QString hSaveallpdfpath MEMBER hSaveallpdfpath)
    Q_PROPERTY(int hOutputtype MEMBER hOutputtype)
    Q_PROPERTY(bool hifWatermark MEMBER hifWatermark)
    Q_PROPERTY(QString hScanner MEMBER hScanner)
    Q_PROPERTY(int hViewType MEMBER hViewType)
    Q_PROPERTY(bool hlastscanCheck MEMBER hlastscanCheck)
    Q_PROPERTY(bool SnEnable MEMBER SnEnable)
    Q_PROPERTY(bool SnFileTransfer MEMBER SnFileTransfer)
    Q_PROPERTY(bool SnCompatibity MEMBER SnCompatibity)
    Q_PROPERTY(bool SnMemoryHandle MEMBER SnMemoryHandle)
    Q_PROPERTY(bool SnBuffered MEMBER SnBuffered)
    Q_PROPERTY(bool SnLogScan MEMBER SnLogScan)
    Q_PROPERTY(QString SnLogPath MEMBER SnLogPath)
    Q_PROPERTY(bool SnDeleteLastImg MEMBER SnDeleteLastImg)
    Q_PROPERTY(QString MDChooseDir MEMBER MDChooseDir)
    Q_PROPERTY(bool MDSameDir MEMBER MDSameDir)
    Q_PROPERTY(bool MDSubDiretory MEMBER MDSubDiretory)
    Q_PROPERTY(bool MDCustom MEMBER MDCustom)
    Q_PROPERTY(QString MDOutDIR MEMBER MDOutDIR)
    Q_PROPERTY(QString MutiOutPatton MEMBER MutiOutPatton)
    Q_PROPERTY(QString MutiOutDir MEMBER MutiOutDir)
    Q_PROPERTY(int SRRangeMode MEMBER SRRangeMode)
    Q_PROPERTY(QString FTPServer MEMBER FTPServer)
    Q_PROPERTY(int FTPPort MEMBER FTPPort)
    Q_PROPERTY(QString FTPUserName MEMBER FTPUserName)
    Q_PROPERTY(QString FTPPassword MEMBER FTPPassword)
    Q_PROPERTY(QString FTPPath MEMBER FTPPath)
    Q_PROPERTY(int FTPSecure MEMBER FTPSecure)
    Q_PROPERTY(TIEAcquireApi ScanSupport MEMBER ScanSupport)
    Q_PROPERTY(bool ScanSettingsSave MEMBER ScanSettingsSave)
    Q_PROPERTY(int MLastBuildType MEMBER MLastBuildType)
    Q_PROPERTY(QString Applocation MEMBER Applocation)
};

using TIEAcquireApi = TSecuritySet::TIEAcquireApi;

}  // namespace picadex
