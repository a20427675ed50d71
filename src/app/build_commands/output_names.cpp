/*
 * Builds the file names that the build commands give their outputs. Typed names are cleaned
 * character by character, and multi-PDF patterns and upload names get a ".pdf" ending. Attachment
 * names are stripped of leading dots. An existing path is turned into the first free numbered
 * variant beside it.
 */
#include "app/build_commands/output_names.h"

#include <QDir>
#include <QFileInfo>

#include "convert/vx_macro.h"

namespace picadex {

QString CleanTypedFileName(const QString& name) {
    QString cleaned;
    for (const QChar c : name) {
        // Characters below 32 (tab, newline and the other control codes) are dropped rather than
        // replaced, so "a\tb" becomes "ab".
        if (c.unicode() < 32) continue;
        cleaned += QStringLiteral(":/*?<>|\\\"").contains(c) ? QChar('_') : c;
    }
    return cleaned;
}

QString FirstFreeVariant(const QString& path) {
    if (!QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    // Only the last suffix is split off. For "/out/scan.pdf" this gives "/out/scan(1).pdf", then
    // "/out/scan(2).pdf", and a suffix-less "/out/report" gives "/out/report(1)".
    const QString stem = path.left(path.size() - suffix.size());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QString MultiOutputPattern(const QString& folder, const QString& pattern) {
    QString name = pattern.trimmed();
    // Any suffix containing "pdf", in any case, is kept: "scan{#:000}" becomes "scan{#:000}.pdf",
    // while "a.PDF" stays as it is.
    if (!QFileInfo(name).suffix().toLower().contains(QStringLiteral("pdf"))) name += ".pdf";
    return QDir(folder.trimmed()).filePath(name);
}

QString AttachmentFileName(const QString& baseName) {
    QString name = CleanFileNamePart(baseName.trimmed());
    // "." and ".." would name folders; a leading dot would hide the file.
    while (name.startsWith('.')) name.remove(0, 1);
    // For example "..." is emptied by the loop above and so becomes "Attachment.pdf".
    if (name.isEmpty()) name = QStringLiteral("Attachment");
    return name + ".pdf";
}

QString UploadFileName(const QString& name) {
    // The check ignores case, so "Scan.PDF" is kept unchanged and "scan" becomes "scan.pdf".
    return name.toLower().endsWith(QStringLiteral(".pdf")) ? name : name + ".pdf";
}

}  // namespace picadex
