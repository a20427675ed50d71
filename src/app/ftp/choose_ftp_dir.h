// The remote folder chooser: browse the server's folders below the login folder and pick one.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

#include "ftp/ftp_account.h"
#include "ftp/ftp_client.h"
#include "ftp/listing_parser.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace picadex {

class TFtpThread;

class TfrmChooseDir : public QDialog {
    Q_OBJECT

  public:
    // Opens on `remotePath` once shown (the login folder when it cannot be entered).
    TfrmChooseDir(const ftp::TFtpAccount& account, const QString& remotePath,
                  QWidget* parent = nullptr);
    ~TfrmChooseDir() override;

    // The chosen folder in the chooser's form (".\reports\2024"); valid after "Select".
    QString chosenPath() const;
    // The folder shown now, below the login folder.
    QStringList currentFolders() const { return current_; }
    bool busy() const { return busy_; }
    QString logText() const;
    QTreeWidget* folderTree() const { return tree_; }
    QTreeWidget* fileList() const { return files_; }
    QLineEdit* pathEdit() const { return path_; }

    // Goes to `folders` (a listing on the worker; the views follow when it arrives).
    void go(const QStringList& folders);
    // Goes to a typed path; a refused one is logged and changes nothing.
    void goTyped(const QString& text);

  signals:
    // A listing arrived (or failed) and the views show the result.
    void settled();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void listed(int request, const ftp::TFtpResult& result, const QStringList& folders,
                const ftp::TListing& listing);
    void fillViews(const ftp::TListing& listing);
    QTreeWidgetItem* node(const QStringList& folders);
    void setBusy(bool busy);
    void log(const QString& line);

    ftp::TFtpAccount account_;
    QString startPath_;
    std::unique_ptr<TFtpThread> thread_;
    QStringList current_;
    int request_ = 0;
    bool busy_ = false;
    bool shown_ = false;

    QLineEdit* path_;
    QPushButton* root_;
    QPushButton* up_;
    QTreeWidget* tree_;
    QTreeWidget* files_;
    QPlainTextEdit* log_;
    QPushButton* select_;
    QPushButton* close_;
};

}  // namespace picadex
