// Text for the terminal: names and messages with their control characters shown escaped.
#pragma once

#include <QByteArray>
#include <QString>

#include "imaging/file_names.h"

namespace picadex::cli {

// UTF-8 bytes of the text with control characters, raw name bytes and reordering marks escaped
// (see DisplayFileName), so an ESC in a file name never reaches the terminal.
inline QByteArray Printable(const QString& text) {
    return imaging::DisplayFileName(text).toUtf8();
}

}  // namespace picadex::cli
