// Every question and file choice the main window puts to the user goes through this interface,
// so tests can answer them.
#pragma once

#include "app/joblist/directory_scan.h"

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QUrl;
class QWidget;

namespace picadex {

enum class TMessageIcon { Information, Warning, Question, Error };

class IDialogService {
  public:
    virtual ~IDialogService() = default;

    virtual void showMessage(QWidget* parent, const QString& caption, const QString& text,
                             TMessageIcon icon) = 0;
    // True for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text,
                          TMessageIcon icon, bool defaultYes) = 0;
    // `filter` in Qt's form ("JPEG Bitmap (*.jpg *.jpeg)"); empty lists/strings for Cancel.
    virtual QStringList chooseOpenFiles(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter) = 0;
    virtual QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
    // Asks before replacing a file; `defaultSuffix` without the dot.
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QString& defaultSuffix) = 0;
    // The "Add files of directory" dialog, opening with `previous`.
    virtual std::optional<TDirectoryChoice> chooseDirectory(QWidget* parent,
                                                            const TDirectoryChoice& previous) = 0;
    virtual std::optional<QString> askText(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& initial) = 0;

    // The build commands' questions; the defaults show the real dialogs.
    // True for OK.
    virtual bool askOkCancel(QWidget* parent, const QString& caption, const QString& text,
                             TMessageIcon icon);
    // An existing folder; empty for Cancel.
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder);
    // A password typed into a masked field; nullopt for Cancel.
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& caption,
                                               const QString& prompt);
    // Runs one of the program's own dialogs and returns its result code.
    virtual int execDialog(QDialog& dialog);
    // Opens a file or folder with the desktop's default program.
    virtual bool openUrl(const QUrl& url);
};

// Where file dialogs start when nothing was chosen before: the user's documents folder when it
// exists, else the home folder (a missing folder would turn up as a suggested file name).
QString DefaultDocumentsFolder();

// The real dialogs.
class TQtDialogService : public IDialogService {
  public:
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     TMessageIcon icon) override;
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon,
                  bool defaultYes) override;
    QStringList chooseOpenFiles(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) override;
    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, const QString& defaultSuffix) override;
    std::optional<TDirectoryChoice> chooseDirectory(QWidget* parent,
                                                    const TDirectoryChoice& previous) override;
    std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& initial) override;
};

}  // namespace picadex
