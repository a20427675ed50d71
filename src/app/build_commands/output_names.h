// The names the build commands give their outputs, cleaned so that a typed or stored name can
// never reach outside its folder.
#pragma once

#include <QString>

namespace picadex {

// A typed file name with each of : / * ? < > | \ " replaced by "_" and control characters removed.
QString CleanTypedFileName(const QString& name);
// `path` itself when no such file exists, else the first free "name(n).ext".
QString FirstFreeVariant(const QString& path);
// The name pattern of a multi-PDF build in `folder`: ".pdf" is added unless the pattern's
// extension already says pdf.
QString MultiOutputPattern(const QString& folder, const QString& pattern);
// The file name of the e-mail attachment from its stored base name ("Attachment" when blank).
QString AttachmentFileName(const QString& baseName);
// The file name the FTP command builds from a typed name: ".pdf" added unless it ends so.
QString UploadFileName(const QString& name);

}  // namespace picadex
