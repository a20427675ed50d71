// A dialog service for tests: answers from a script and a record of every message shown.
#pragma once

#include "app/shell/dialog_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace picadex::test {

struct ShownMessage {
    QString caption;
    QString text;
    TMessageIcon icon;
    bool question = false;
    bool defaultYes = false;
};

class TFakeDialogs : public IDialogService {
  public:
    void showMessage(QWidget*, const QString& caption, const QString& text,
                     TMessageIcon icon) override;
    bool askYesNo(QWidget*, const QString& caption, const QString& text, TMessageIcon icon,
                  bool defaultYes) override;
    QStringList chooseOpenFiles(QWidget*, const QString& caption, const QString& folder,
                                const QString& filter) override;
    QString chooseOpenFile(QWidget*, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget*, const QString& caption, const QString& folder,
                           const QString& filter, const QString& defaultSuffix) override;
    std::optional<TDirectoryChoice> chooseDirectory(QWidget*,
                                                    const TDirectoryChoice& previous) override;
    std::optional<QString> askText(QWidget*, const QString& caption, const QString& prompt,
                                   const QString& initial) override;

    // Answers, used in order; an empty queue answers No / Cancel.
    std::deque<bool> yesNo;
    std::deque<QStringList> openFiles;
    std::deque<QString> saveFiles;
    std::deque<TDirectoryChoice> directories;
    std::deque<std::optional<QString>> texts;

    QList<ShownMessage> messages;  // questions included
    // Called as each message or question shows, to look at the window behind it.
    std::function<void(const ShownMessage&)> onMessage;
    QString lastFolder;  // where the last file dialog opened
    QString lastFilter;
    QString lastTextInitial;  // what the last text prompt was pre-filled with
};

}  // namespace picadex::test
