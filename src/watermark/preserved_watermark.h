// TPreservedWatermark: an entry of a kind this version reads and writes back unchanged but does
// not draw, so that saving a list never loses it.
#pragma once

#include "watermark/watermark_item.h"
#include "watermark/xml_tree.h"

namespace picadex {

class TPreservedWatermark : public TWatermarkItem {
    Q_OBJECT

  public:
    explicit TPreservedWatermark(TWatermarkKind kind, QObject* parent = nullptr)
        : TWatermarkItem(parent), kind_(kind) {}

    TWatermarkKind kind() const override { return kind_; }
    QString markGuid() const override;
    TPageFilter pageFilter() const override { return {}; }
    int opacity() const override { return 255; }
    bool isBackground() const override { return false; }
    bool Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) override;
    std::unique_ptr<TWatermarkItem> Clone() const override;
    bool WriteEntry(QXmlStreamWriter& writer, QString& error) const override;
    bool ReadEntry(const TXmlElement& entry, QString& error, QStringList& warnings) override;
    bool preservedOnly() const override { return true; }

  private:
    TWatermarkKind kind_;
    std::vector<TXmlElement> content_;
};

}  // namespace picadex
