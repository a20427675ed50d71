// Which files the job list takes, how it names the files it writes, and how it shows sizes.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

// The masks "Add a Directory..." starts with: every image type the program takes, then the
// video types, which the list refuses with a message of its own.
QString DefaultDirectoryMasks();

// The extension with its dot (".jpg"), as written; empty when the name has none.
QString FileExtension(const QString& path);
// An image type the program takes (the image layer's list; compared in lower case).
bool IsAcceptedDropFile(const QString& path);
// The extension is ".JPG" in any case (".jpeg" is not).
bool IsJpgFile(const QString& path);
// ".TIF" or ".TIFF" in any case.
bool IsTiffFile(const QString& path);
// ".AVI", ".MPG" or ".WMV" in any case: video files, which the list refuses.
bool IsVideoFile(const QString& path);

// Every character that is not an ASCII letter, a digit or "_" becomes "_".
QString SanitiseFileName(const QString& name);

// `folder`/`baseName``extension` when no such file exists, else the first free name with
// "_1", "_2", ... after the base name. Files the program writes never replace one another.
QString FreeFilePath(const QString& folder, const QString& baseName, const QString& extension);

// A file size in whole kilobytes, rounded, with the locale's thousands separators: "1,234 KB".
QString KilobyteText(qint64 bytes);

}  // namespace picadex
