// Splits a language-file text into parts, honouring backslash escapes and double quotes.
#pragma once

#include <QStringList>
#include <QStringView>

namespace picadex {

// Walks `text` from left to right: a backslash takes the next character literally, a double quote
// toggles quoting and is dropped, inside quotes every character is kept, and outside quotes each
// `separator` ends a part. The result always holds at least one part. An empty separator never
// splits; a backslash at the very end is dropped.
QStringList SplitEscaped(QStringView text, QStringView separator);

}  // namespace picadex
