// The test dialog service with the build commands' questions scripted too, and the checks a
// test needs on the PDFs they write.
#pragma once

#include "shell/fake_dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

namespace picadex::test {

class TScriptedDialogs : public TFakeDialogs {
  public:
    bool askOkCancel(QWidget*, const QString& caption, const QString& text,
                     TMessageIcon icon) override;
    QString chooseFolder(QWidget*, const QString& caption, const QString& folder) override;
    std::optional<QString> askPassword(QWidget*, const QString& caption,
                                       const QString& prompt) override;
    // Hands the dialog to `onDialog` (which fills it and clicks its buttons) instead of showing
    // it; the result is the one the dialog ended with.
    int execDialog(QDialog& dialog) override;
    bool openUrl(const QUrl& url) override;

    std::deque<bool> okCancel;
    std::deque<QString> folders;
    std::deque<std::optional<QString>> passwords;
    std::function<void(QDialog&)> onDialog;

    QList<QUrl> opened;
    QStringList folderCaptions;  // captions of the folder browsers shown
    QStringList folderStarts;    // where they opened
    int passwordPrompts = 0;
    QStringList passwordTexts;  // the prompts of the password fields shown
};

// `qpdf --check` (with `password` when given) reports no errors and no warnings.
bool QpdfClean(const QString& pdf, const QString& password = {}, QString* report = nullptr);
// The page count pdfinfo reports, -1 when it cannot tell.
int PdfPages(const QString& pdf, const QString& password = {});
// Presses the push button called `name` in `dialog`; false when there is none.
bool Click(QDialog& dialog, const char* name);

}  // namespace picadex::test
