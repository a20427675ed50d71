// Remote folder paths as the user types them, checked and split into names a server can take.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace picadex::ftp {

// Why a name cannot be used on a server ("." , "..", a separator, a line break or NUL), or
// empty when it can. Names read from a listing go through the same check.
QString NameProblem(const QString& name);

struct TRemotePath {
    QStringList folders;  // below the login folder, in order; empty for the login folder
    QString error;        // set when the text was refused; folders is then empty
    bool ok() const { return error.isEmpty(); }
};

// The folders a typed remote path names below the login folder. Its first component is never
// entered: it names the login folder ("." as the chooser writes it) or the server ("ftp://"
// and the host, or the host alone). Backslashes separate like slashes; empty components are
// skipped; ".", ".." and names holding CR, LF or NUL further on refuse the whole path.
TRemotePath ParseRemotePath(const QString& text);

// The chooser's form of a folder list: "." then a backslash and each name ("." alone for none).
QString ChooserPath(const QStringList& folders);

// The URL path of `folders` (each name percent-escaped, "/" between and after them), to go
// after "ftp://host:port/".
QString EscapedFolderPath(const QStringList& folders);

}  // namespace picadex::ftp
