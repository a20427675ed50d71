/*
 * Walks the text once, building one part at a time. Escapes and quotes are examined before the
 * separator test, so an escaped or quoted separator stays in the part. Example: a\||b||"c||d"
 * gives a||b and c||d.
 */
#include "app/lang/escaped_split.h"

namespace picadex {

QStringList SplitEscaped(QStringView text, QStringView separator) {
    QStringList parts;
    QString current;
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\\') {
            if (i + 1 < text.size()) current.append(text[i + 1]);
            i += 2;
        } else if (c == u'"') {
            quoted = !quoted;
            ++i;
        } else if (!quoted && !separator.isEmpty() && text.sliced(i).startsWith(separator)) {
            parts.append(current);
            current.clear();
            i += separator.size();
        } else {
            current.append(c);
            ++i;
        }
    }
    // The last part is always appended, so a trailing separator yields an empty final part.
    parts.append(current);
    return parts;
}

}  // namespace picadex
