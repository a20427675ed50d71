/*
 * Gives watermark items fresh identities and routes an entry's file reading and writing to the
 * property helpers; a successful read is followed by the kind's range check.
 */
#include "watermark/watermark_item.h"

#include <QUuid>

#include "watermark/property_xml.h"

namespace picadex {

QString NewMarkGuid() {
    // For example a lower-case braced UUID becomes the same 38 characters in upper case.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool TWatermarkItem::WriteEntry(QXmlStreamWriter& writer, QString& error) const {
    return WriteItemProperties(*this, writer, error);
}

bool TWatermarkItem::ReadEntry(const TXmlElement& entry, QString& error, QStringList& warnings) {
    // CheckRanges runs only after a complete read; a failed read returns with the values read so
    // far left unchecked.
    if (!ReadItemProperties(*this, entry, error, warnings)) return false;
    CheckRanges(warnings);
    return true;
}

}  // namespace picadex
