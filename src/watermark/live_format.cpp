/*
 * Turns a date-stamp format into parts. ParseLiveFormat splits it into literal text and brace
 * patterns. LiveSampleText renders those with today's date and expands placeholders, giving the
 * text used to size the fields. LiveValueExpression and LiveScript build the JavaScript that
 * writes the date into each page's field in the viewer, using JavaScriptString to quote every
 * piece.
 */
#include "watermark/live_format.h"

namespace picadex {

// Both braces are searched from the same start. Example: "print at:{mm-dd-yy}" gives the pair
// ("print at:", "mm-dd-yy") and an empty tail. An empty "{}", or a "}" before the next "{" as in
// "a}{b}", stops the scan and leaves the rest as tail.
TLiveFormat ParseLiveFormat(const QString& text) {
    TLiveFormat format;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        const qsizetype close = text.indexOf(QLatin1Char('}'), at);
        if (open < 0 || close < 0 || close <= open + 1) break;
        format.pairs.append({text.mid(at, open - at), text.mid(open + 1, close - open - 1)});
        at = close + 1;
    }
    format.tail = text.mid(at);
    return format;
}

QString LiveSampleText(const QString& format, const TDocumentValues& document,
                       const QString& filePath, const TExpansionEnvironment& environment) {
    const TLiveFormat parsed = ParseLiveFormat(format);
    QString sample;
    for (const TLiveFormat::Pair& pair : parsed.pairs) {
        // The viewer's t and tt are 12-hour clocks with a marker; here those tokens mean the
        // system's time formats, so whole tokens are turned into the marker forms first.
        QString pattern = QLatin1Char(' ') + pair.pattern + QLatin1Char(' ');
        pattern.replace(QStringLiteral(" t "), QStringLiteral(" a/p "));
        pattern.replace(QStringLiteral(" tt "), QStringLiteral(" am/pm "));
        pattern = pattern.mid(1, pattern.size() - 2);
        sample +=
            pair.literal + FormatDatePattern(pattern, environment.now, environment.conventions);
    }
    sample += parsed.tail;
    // Placeholders are expanded only after the date text is in place.
    return ExpandText(sample, &document, filePath, environment);
}

// Control characters become \xNN with two hex digits. U+2028 and U+2029 are escaped because
// JavaScript source can treat them as line breaks.
QString JavaScriptString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case 0x2028:
                out += QStringLiteral("\\u2028");
                break;
            case 0x2029:
                out += QStringLiteral("\\u2029");
                break;
            case '/':
                out += i > 0 && text[i - 1] == QLatin1Char('<') ? QStringLiteral("\\/")
                                                                : QStringLiteral("/");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out + QLatin1Char('"');
}

// The tail is always appended, even when empty, so the trailing plus sign of the last pair still
// has an operand. "a{mm}" gives "a"+util.printd("mm", new Date())+"".
QString LiveValueExpression(const QString& expandedFormat) {
    const TLiveFormat parsed = ParseLiveFormat(expandedFormat);
    QString expression;
    for (const TLiveFormat::Pair& pair : parsed.pairs) {
        expression += JavaScriptString(pair.literal) + QStringLiteral("+util.printd(") +
                      JavaScriptString(pair.pattern) + QStringLiteral(", new Date())+");
    }
    return expression + JavaScriptString(parsed.tail);
}

// The two strings are substituted in one multi-argument arg call, so a percent sign inside the
// expression is not read as a placeholder. Pages without a field are skipped by the continue.
QString LiveScript(int pageCount, const QString& baseName, const QString& expression) {
    return QStringLiteral(
               "for(i=1;i<=%1;i++)\r\n{var f=this.getField(%2+\"_\"+i);\r\n"
               "if(!f){continue;}\r\nf.value=%3}")
        .arg(pageCount)
        .arg(JavaScriptString(baseName), expression);
}

}  // namespace picadex
