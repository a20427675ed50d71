/*
 * Scripts the dialog service for tests. Each question method first records what it was asked, then
 * takes the next answer the test queued in the matching deque. Once a deque is empty it gives a
 * fixed fallback: false, an empty path or Cancel. A test fills okCancel, folders, passwords and
 * onDialog before it triggers an action, then checks messages, folderCaptions, folderStarts,
 * passwordTexts, passwordPrompts and opened. The free helpers run qpdf and pdfinfo as child
 * processes to check written PDFs, and Click presses a named button.
 */
#include "build_commands/scripted_dialogs.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace picadex::test {

bool TScriptedDialogs::askOkCancel(QWidget*, const QString& caption, const QString& text,
                                   TMessageIcon icon) {
    // The question is logged before the queue is checked, so a test can count questions that
    // nobody scripted.
    messages.append({caption, text, icon, true, true});
    // An unscripted question gets false, the Cancel answer, rather than failing.
    if (okCancel.empty()) return false;
    const bool answer = okCancel.front();
    okCancel.pop_front();
    return answer;
}

QString TScriptedDialogs::chooseFolder(QWidget*, const QString& caption, const QString& folder) {
    folderCaptions << caption;
    folderStarts << folder;
    // With no scripted folder, the caller gets an empty path.
    if (folders.empty()) return {};
    QString answer = folders.front();
    folders.pop_front();
    return answer;
}

std::optional<QString> TScriptedDialogs::askPassword(QWidget*, const QString&,
                                                     const QString& prompt) {
    // The count and the prompt are recorded before the queue check, so a prompt that gets Cancel
    // still counts.
    ++passwordPrompts;
    passwordTexts << prompt;
    if (passwords.empty()) return std::nullopt;
    // Copying the QString alone: GCC 12 takes a copied optional<QString> for uninitialised.
    const bool cancelled = !passwords.front().has_value();
    const QString answer = passwords.front().value_or(QString());
    passwords.pop_front();
    // A queued nullopt is used up and reported as Cancel. A queued empty string is returned as
    // typed, empty text.
    if (cancelled) return std::nullopt;
    return answer;
}

int TScriptedDialogs::execDialog(QDialog& dialog) {
    // Without onDialog, the dialog never runs and the caller gets whatever result() the dialog
    // holds at that point.
    if (onDialog) onDialog(dialog);
    return dialog.result();
}

bool TScriptedDialogs::openUrl(const QUrl& url) {
    // Only records the URL and reports success; nothing is opened.
    opened << url;
    return true;
}

namespace {

QString Run(const QString& program, const QStringList& arguments, int* status) {
    QProcess process;
    // Merges stderr into stdout, so warnings a tool prints on stderr appear in the text that
    // QpdfClean searches.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not start. In either case status
    // becomes -1 and the QProcess error text stands in for the output.
    if (!process.waitForFinished(60000)) {
        *status = -1;
        return process.errorString();
    }
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

}  // namespace

// All three tests must pass. For example, exit code 0 with "WARNING" anywhere in the output still
// counts as unclean.
bool QpdfClean(const QString& pdf, const QString& password, QString* report) {
    QStringList arguments{QStringLiteral("--check")};
    // An empty password leaves the option out, so unencrypted files are checked plainly.
    if (!password.isEmpty()) arguments << QStringLiteral("--password=") + password;
    arguments << pdf;
    int status = 0;
    const QString output = Run(QStringLiteral("qpdf"), arguments, &status);
    // The report is filled on success and failure alike, so a failing QVERIFY2 can print it.
    if (report) *report = output;
    return status == 0 && !output.contains(QStringLiteral("WARNING")) &&
           output.contains(QStringLiteral("No syntax or stream encoding errors"));
}

int PdfPages(const QString& pdf, const QString& password) {
    QStringList arguments;
    // -upw passes the password to pdfinfo, used only when one is given.
    if (!password.isEmpty()) arguments << QStringLiteral("-upw") << password;
    arguments << pdf;
    int status = 0;
    const QString output = Run(QStringLiteral("pdfinfo"), arguments, &status);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(output);
    // Output containing "Pages:          2" gives 2. A non-zero status or no match gives -1.
    return status == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool Click(QDialog& dialog, const char* name) {
    // findChild searches all descendants by object name, not only direct children.
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) return false;
    button->click();
    return true;
}

}  // namespace picadex::test
