// Placeholder expansion of watermark texts: document values, file names, the account, the page
// total, symbols, characters by code, the date and time, and the page number.
#pragma once

#include <QDateTime>
#include <QString>

#include "watermark/date_pattern.h"
#include "watermark/watermark_item.h"

namespace pdf {
class TVellix;
}

namespace picadex {

// What expansion takes from outside the text: the clock, the regional conventions and the
// account name, injected so that results are reproducible.
class TExpansionEnvironment {
  public:
    QDateTime now;
    TDateConventions conventions;
    QString accountName;

    // The local time now, the system's conventions and the account the program runs under.
    static TExpansionEnvironment Current();
};

// The document values the document mode replaces.
struct TDocumentValues {
    QString title, subject, author, keywords;
    long long pageTotal = 0;

    // The values of the engine's selected document.
    static TDocumentValues Of(pdf::TVellix& engine);
};

// Document mode with `document`, preview mode without it. `filePath` feeds %Filename%,
// %Foldername% and %FileFullname%.
QString ExpandText(const QString& text, const TDocumentValues* document, const QString& filePath,
                   const TExpansionEnvironment& environment);

// %LocalDate%, %LocalTime%, %LocalDate(YY-MM-DD)% and %LocalDate(DD-MM-YY)%.
QString ExpandDateTime(const QString& text, TWatermarkItem::TDateMethod dateMethod,
                       TWatermarkItem::TTimeMethod timeMethod, const QString& dateFormat,
                       const QString& timeFormat, const TExpansionEnvironment& environment);

// %PageNumber:offset% (the first offset found) or else %PageNumber%.
QString ExpandPageNumber(const QString& text, long long page);

// `text` with every page-number placeholder replaced by "0123456789", for font subsets.
QString WithPageNumberDigits(const QString& text);

// Replaces every match of `what` in `text`; letters compared without regard to case (ASCII
// only) when `anyCase`.
void ReplaceAll(QString& text, QStringView what, QStringView with, bool anyCase);

// The character a code of the single-byte code page stands for (0x80 is the euro sign).
QChar CharacterOfCode(int code);

}  // namespace picadex
