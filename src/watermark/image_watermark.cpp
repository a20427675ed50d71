/*
 * Holds an image watermark's settings as Qt properties and carries its picture as Base64 text in
 * ImageSteam. LoadPictureFile reads a file under a size limit and stores it through
 * SetPictureBytes, and PictureBytes decodes it back. CheckRanges pulls loaded values into usable
 * ranges and records a warning for each value it changes.
 */
#include "watermark/image_watermark.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include "watermark/property_xml.h"

namespace picadex {

TImageWatermark::TImageWatermark(QObject* parent)
    : TWatermarkItem(parent), MarkGuid(NewMarkGuid()) {}

std::unique_ptr<TWatermarkItem> TImageWatermark::Clone() const {
    auto copy = std::make_unique<TImageWatermark>();
    // The copy is built by the default constructor before the properties are copied onto it.
    CopyItemProperties(*this, *copy);
    return copy;
}

bool TImageWatermark::LoadPictureFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without loading it.
    if (file.size() > kMaxPictureBytes) {
        error = QStringLiteral("\"%1\" is larger than %2 MB").arg(path).arg(kMaxPictureBytes >> 20);
        return false;
    }
    // Reading one byte past the limit catches a file that reported a smaller size than it holds.
    const QByteArray bytes = file.read(kMaxPictureBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxPictureBytes) {
        error = QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    SetPictureBytes(bytes);
    return true;
}

QByteArray TImageWatermark::PictureBytes() const {
    // Base64 of the largest picture, with room for stray white space from hand-edited files.
    if (ImageSteam.size() > kMaxPictureBytes / 3 * 4 + 1024 * 1024) return {};
    const auto decoded = QByteArray::fromBase64Encoding(
        ImageSteam.toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // With AbortOnBase64DecodingErrors, any invalid character makes the decoding fail, and the
    // result is empty.
    return decoded ? decoded.decoded : QByteArray();
}

void TImageWatermark::SetPictureBytes(const QByteArray& bytes) {
    ImageSteam = QString::fromLatin1(bytes.toBase64(QByteArray::Base64Encoding));
}

void TImageWatermark::CheckRanges(QStringList& warnings) {
    const auto keep = [&](auto& value, auto low, auto high, const char* name) {
        // decltype(value + 0) strips the reference, so the bounds take the field's own type.
        const auto kept = std::clamp(value, decltype(value + 0)(low), decltype(value + 0)(high));
        if (kept != value) {
            warnings << QStringLiteral("%1 %2 is outside %3..%4; %5 is used")
                            .arg(QLatin1String(name))
                            .arg(value)
                            .arg(low)
                            .arg(high)
                            .arg(kept);
            value = kept;
        }
    };
    keep(Opacity, 0, 255, "Opacity");
    // Turns beyond a full circle mean the same angle.
    if (Rotation < -359 || Rotation > 359) {
        // The remainder keeps the sign: -400 becomes -40 and 725 becomes 5.
        const int kept = Rotation % 360;
        warnings << QStringLiteral("Rotation %1 is outside -359..359; %2 is used")
                        .arg(Rotation)
                        .arg(kept);
        Rotation = kept;
    }
    keep(imagewidth, 0, kMaxDrawSize, "imagewidth");
    keep(imageheight, 0, kMaxDrawSize, "imageheight");
    for (auto [value, name] :
         {std::pair{&marTop, "marTop"}, std::pair{&marLeft, "marLeft"},
          std::pair{&marRight, "marRight"}, std::pair{&marBottom, "marBottom"}}) {
        // NaN and infinite margins fail isfinite and are reset to 0 like oversized ones.
        if (!std::isfinite(*value) || std::abs(*value) > kMaxDrawSize) {
            warnings << QStringLiteral("%1 %2 is not a usable margin; 0 is used")
                            .arg(QLatin1String(name))
                            .arg(*value);
            *value = 0;
        }
    }
    if ((TransColor & ~0xFFFFFF) != 0) {
        warnings << QStringLiteral(
                        "TransColor %1 is not a colour; only its red, green and blue "
                        "bytes are used")
                        .arg(TransColor);
        // Only the low 24 bits are kept, so 0x1FFFFFF becomes 0xFFFFFF.
        TransColor &= 0xFFFFFF;
    }
}

}  // namespace picadex
