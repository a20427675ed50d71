// File names as the bytes the system keeps and as text: a lossless round trip, and a form safe
// to show in messages.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace picadex::imaging {

// The name's text: UTF-8 where the bytes are UTF-8; every other byte b becomes the lone
// surrogate U+DC00 + b, so EncodeFileName gives the same bytes back (Qt's own decoding turns
// them into U+FFFD, and the file can no longer be found).
QString DecodeFileName(QByteArrayView bytes);
// The bytes of a name made by DecodeFileName (or typed): UTF-8, with U+DC80..U+DCFF standing
// alone turned back into the bytes they stand for.
QByteArray EncodeFileName(QStringView name);
// True when the name holds bytes that are not UTF-8 (Qt's file classes cannot open it).
bool HasRawBytes(QStringView name);

// Opens the named file for reading by its bytes, so names Qt cannot open by text work too;
// false with the system's reason in `error`.
bool OpenFileByName(QFile& file, const QString& name, QString* error = nullptr);

// True when something stands at the name (looked up by its bytes).
bool NameExists(const QString& name);

// The local file of a file URL as the bytes it names: QUrl::toLocalFile turns bytes that are
// not UTF-8 into U+FFFD. Empty for other URLs.
QString LocalFileOfUrl(const QUrl& url);

// The name for a message: control characters (C0, DEL, C1), raw bytes and the marks that
// reorder text are shown as \xHH or \u{HHHH}, so nothing in a name reaches a terminal or a
// dialog as a command.
QString DisplayFileName(QStringView name);

}  // namespace picadex::imaging
