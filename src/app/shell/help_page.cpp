/*
 * Turns the README's desktop-program section into an HTML help page. FindReadme locates the file,
 * DesktopHelpHtml cuts the section out and converts its Markdown through QTextDocument, and
 * WriteDesktopHelpPage reads the file, runs that conversion and saves the page, reporting each
 * failure through the error string.
 */
#include "app/shell/help_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace picadex {

QString FindReadme(const QString& programFolder) {
    const QDir dir(programFolder);
    // The build-folder copy is tried first; the canonical path resolves the ".." of the installed
    // one.
    for (const QString& candidate :
         {dir.filePath(QStringLiteral("README.md")),
          dir.filePath(QStringLiteral("../share/picadex/doc/README.md"))}) {
        if (QFileInfo(candidate).isFile()) {
            return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return {};
}

QString DesktopHelpHtml(const QString& markdown, const QString& readmeFolder) {
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    qsizetype first = -1;
    qsizetype level = 0;
    qsizetype end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = heading.match(lines[i]);
        if (!match.hasMatch()) {
            continue;
        }
        // The first heading whose text contains "desktop program", case ignored, opens the section
        // and fixes its level.
        if (first < 0) {
            if (match.captured(2).contains(QLatin1String("desktop program"), Qt::CaseInsensitive)) {
                first = i;
                level = match.capturedLength(1);
            }
        } else if (match.capturedLength(1) <= level) {
            end = i;
            break;
        }
    }
    if (first < 0) {
        return {};
    }
    QTextDocument document;
    // Pictures named relative to the README are found beside it.
    document.setBaseUrl(QUrl::fromLocalFile(readmeFolder + QLatin1Char('/')));
    document.setMarkdown(lines.mid(first, end - first).join(QLatin1Char('\n')));
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Picadex help"));
    QString html = document.toHtml();
    // The browser resolves the pictures from the README's folder as well.
    html.replace(QLatin1String("<head>"),
                 QStringLiteral("<head><base href=\"%1\">")
                     .arg(QUrl::fromLocalFile(readmeFolder + QLatin1Char('/')).toString()));
    return html;
}

QString WriteDesktopHelpPage(const QString& readme, const QString& folder, QString* error) {
    QFile in(readme);
    // error must not be null, here and on the later failure paths.
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The help \"%1\" cannot be read: %2").arg(readme, in.errorString());
        return {};
    }
    const QString html =
        DesktopHelpHtml(QString::fromUtf8(in.readAll()), QFileInfo(readme).absolutePath());
    if (html.isEmpty()) {
        *error = QStringLiteral("The help \"%1\" has no part on the desktop program.").arg(readme);
        return {};
    }
    const QString page = QDir(folder).filePath(QStringLiteral("desktop-program.html"));
    QSaveFile out(page);
    // mkpath runs before the open; QSaveFile writes to a temporary file and commit replaces the
    // page only when all was written, so a failed write leaves any earlier page intact.
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 ||
        !out.commit()) {
        *error = QStringLiteral("The help page \"%1\" cannot be written: %2")
                     .arg(page, out.errorString());
        return {};
    }
    return page;
}

}  // namespace picadex
