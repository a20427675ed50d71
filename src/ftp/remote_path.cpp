/*
 * Checks single remote folder and file names, and turns a typed remote path into a list of
 * folders. That list is written either as a backslash path for display or as a percent-encoded URL
 * path. NameProblem is the rule that both the listing parser and the FTP client apply to names.
 */
#include "ftp/remote_path.h"

#include <QUrl>

namespace picadex::ftp {

QString NameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("an empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" is not a folder name").arg(name);
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\') return QStringLiteral("a name holds a path separator");
        // A line break would end the command and start another one on the control connection.
        if (c == u'\r' || c == u'\n') return QStringLiteral("a name holds a line break");
        if (c == QChar(0)) return QStringLiteral("a name holds a NUL character");
    }
    return {};
}

TRemotePath ParseRemotePath(const QString& text) {
    TRemotePath result;
    QString path = text.trimmed();
    if (path.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) path = path.mid(6);
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    // The first component is the login folder or the server: never entered.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Empty parts from doubled or trailing slashes are skipped.
        if (part.isEmpty()) continue;
        if (const QString problem = NameProblem(part); !problem.isEmpty()) {
            result.error =
                QStringLiteral("the remote path \"%1\" is refused: %2")
                    .arg(QString(text).replace(u'\r', u' ').replace(u'\n', u' '), problem);
            result.folders.clear();
            return result;
        }
        result.folders << part;
    }
    return result;
}

QString ChooserPath(const QStringList& folders) {
    QString path = QStringLiteral(".");
    // For example, {"a", "b"} gives ".\a\b".
    for (const QString& folder : folders) path += u'\\' + folder;
    return path;
}

QString EscapedFolderPath(const QStringList& folders) {
    QString path;
    for (const QString& folder : folders) {
        // Each folder is percent-encoded so blanks or reserved characters cannot change the URL,
        // e.g. {"my docs"} gives "my%20docs/".
        path += QString::fromLatin1(QUrl::toPercentEncoding(folder)) + u'/';
    }
    return path;
}

}  // namespace picadex::ftp
