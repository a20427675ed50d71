/*
 * Carries out the test dialog service: each call records what it was asked, then takes the next
 * answer from its own queue. An empty queue gives the refusing answer: false, an empty list or
 * string, or nullopt. Messages and questions go into one list in call order. onMessage runs after
 * each one is recorded, so a test can look at the state at that moment. Fill the queues before the
 * code under test runs.
 */
#include "shell/fake_dialogs.h"

namespace picadex::test {

void TFakeDialogs::showMessage(QWidget*, const QString& caption, const QString& text,
                               TMessageIcon icon) {
    messages.append({caption, text, icon, false, false});
    if (onMessage) onMessage(messages.back());
}

bool TFakeDialogs::askYesNo(QWidget*, const QString& caption, const QString& text,
                            TMessageIcon icon, bool defaultYes) {
    messages.append({caption, text, icon, true, defaultYes});
    if (onMessage) onMessage(messages.back());
    // With no scripted answer a question counts as No, even when defaultYes is set.
    if (yesNo.empty()) {
        return false;
    }
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
}

QStringList TFakeDialogs::chooseOpenFiles(QWidget*, const QString&, const QString& folder,
                                          const QString& filter) {
    lastFolder = folder;
    lastFilter = filter;
    if (openFiles.empty()) {
        return {};
    }
    QStringList answer = openFiles.front();
    openFiles.pop_front();
    return answer;
}

// A single-file pick uses up one queued list and returns its first path, or an empty string when
// that list is empty. It also sets lastFolder and lastFilter.
QString TFakeDialogs::chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter) {
    return chooseOpenFiles(parent, caption, folder, filter).value(0);
}

QString TFakeDialogs::chooseSaveFile(QWidget*, const QString&, const QString& folder,
                                     const QString& filter, const QString&) {
    lastFolder = folder;
    lastFilter = filter;
    if (saveFiles.empty()) {
        return {};
    }
    QString answer = saveFiles.front();
    saveFiles.pop_front();
    return answer;
}

std::optional<TDirectoryChoice> TFakeDialogs::chooseDirectory(QWidget*, const TDirectoryChoice&) {
    if (directories.empty()) {
        return std::nullopt;
    }
    TDirectoryChoice answer = directories.front();
    directories.pop_front();
    return answer;
}

// A queued nullopt scripts Cancel and a queued string scripts OK with that text; an empty queue
// also cancels.
std::optional<QString> TFakeDialogs::askText(QWidget*, const QString&, const QString&,
                                             const QString& initial) {
    lastTextInitial = initial;
    if (texts.empty()) {
        return std::nullopt;
    }
    // Copying the QString alone: GCC 12 takes a copied optional<QString> for uninitialised.
    const bool cancelled = !texts.front().has_value();
    const QString answer = texts.front().value_or(QString());
    texts.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace picadex::test
