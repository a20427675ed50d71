// TWatermarkItem: the base of every watermark kind, with the enumerations the kinds share.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <memory>

namespace pdf {
class TVellix;
}

namespace picadex {

class TExpansionEnvironment;
struct TXmlElement;

// Kinds as stored; 2 is reserved and never made, stored or drawn.
enum class TWatermarkKind : int {
    Text = 0,
    Image = 1,
    Barcode = 2,
    Shape = 3,
    Pdf = 4,
    Dynamic = 5
};

// The page selection every kind offers under its own property names.
struct TPageFilter {
    bool restricted = false;  // only the pages of `range`
    QString range;
    bool onlyEven = false;
    bool onlyOdd = false;
};

// What one draw call gets besides the engine.
struct TDrawContext {
    QString filePath;  // feeds the file placeholders
    bool preview = false;
    double dx = 0, dy = 0;  // shadow offset
    const TExpansionEnvironment* environment = nullptr;
    QStringList* warnings = nullptr;  // where page-level problems are told; may be null
};

class TWatermarkItem : public QObject {
    Q_OBJECT

  public:
    // Stored as their position, first value 0.
    enum TwmPosition { WM_LT, WM_LM, WM_LB, WM_MT, WM_MM, WM_MB, WM_RT, WM_RM, WM_RB };
    Q_ENUM(TwmPosition)
    enum TWmUnit { wmu_inch, wmu_milli, wmu_point };
    Q_ENUM(TWmUnit)
    enum Twmlayout { wm_fit, wm_strech, wm_origin };
    Q_ENUM(Twmlayout)
    enum TlinkPageMethod { lp_none, lp_next, lp_pre, lp_last };
    Q_ENUM(TlinkPageMethod)
    enum TDateMethod { dm_syslong, dm_sysshort, dm_custom };
    Q_ENUM(TDateMethod)
    enum TTimeMethod { tm_systime, tm_custom };
    Q_ENUM(TTimeMethod)

    explicit TWatermarkItem(QObject* parent = nullptr) : QObject(parent) {}
    ~TWatermarkItem() override = default;

    virtual TWatermarkKind kind() const = 0;
    // The identity that marks a document as stamped with this item.
    virtual QString markGuid() const = 0;
    virtual TPageFilter pageFilter() const = 0;
    virtual int opacity() const = 0;
    virtual bool isBackground() const = 0;

    // Draws onto the engine's selected document; false when the item could not be drawn, with
    // the reason in `error`.
    virtual bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) = 0;

    // A copy with every property (the identity included).
    virtual std::unique_ptr<TWatermarkItem> Clone() const = 0;

    // Brings values read from a file inside their ranges; says what it changed.
    virtual void CheckRanges(QStringList& /*warnings*/) {}

    // The entry's content in the watermark file: by default one child element per published
    // property (see property_xml.h). A read that fails leaves the properties read so far.
    virtual bool WriteEntry(QXmlStreamWriter& writer, QString& error) const;
    virtual bool ReadEntry(const TXmlElement& entry, QString& error, QStringList& warnings);
};

// A fresh identity in registry form: 38 characters, braces, upper-case hexadecimal.
QString NewMarkGuid();

}  // namespace picadex
