// The text of a date stamp ("print at:{mm-dd-yy}"): literal text with date patterns in braces,
// its sample for sizing the field, and the script that fills the field in the viewer.
#pragma once

#include <QList>
#include <QString>

#include "watermark/placeholders.h"

namespace picadex {

// Literal text and the date pattern after it, in order, and the literal text left at the end.
struct TLiveFormat {
    struct Pair {
        QString literal;
        QString pattern;
    };
    QList<Pair> pairs;
    QString tail;
};

// Scans from the left: a "{" followed later by a "}" with something between them closes a
// literal and a pattern; anything else ends the scan and the rest is literal.
TLiveFormat ParseLiveFormat(const QString& text);

// The text as it reads now: each pattern formatted with the current date (t and tt tokens as
// 12-hour clocks), then the placeholders expanded in document mode.
QString LiveSampleText(const QString& format, const TDocumentValues& document,
                       const QString& filePath, const TExpansionEnvironment& environment);

// `text` as a double-quoted JavaScript string: backslash, quote, line breaks and control
// characters escaped, and "</" written "<\/" so that no script element can be closed by it.
QString JavaScriptString(const QString& text);

// The JavaScript expression of the stamp's value: string literals and util.printd calls joined
// by plus signs, from the format with its placeholders expanded.
QString LiveValueExpression(const QString& expandedFormat);

// The loop that sets the fields named `baseName`_1 .. `baseName`_`pageCount` to the value.
QString LiveScript(int pageCount, const QString& baseName, const QString& expression);

}  // namespace picadex
