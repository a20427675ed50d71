// Turns the bytes of a hand-edited text file into text, whatever editor wrote it.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace picadex {

// Decodes `bytes` as UTF-16 when it starts with a UTF-16 byte-order mark, else as UTF-8 (a leading
// UTF-8 mark is dropped) when it is valid UTF-8, else as Windows-1252, the code page older language
// files were saved in.
QString DecodeTextFile(QByteArrayView bytes);

// Decodes Windows-1252; the five bytes the code page leaves undefined map to the same code points.
QString DecodeWindows1252(QByteArrayView bytes);

}  // namespace picadex
