// The settings dialog: every page of conversion, scanner and FTP settings, written back on OK.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "app/settings_dialog/settings_tab.h"

class QDialogButtonBox;
class QTabWidget;

namespace picadex {

class TSettingsSession;

class TfrmSetting : public QDialog {
    Q_OBJECT

  public:
    // Names of the pages, for execOnTab and showTab.
    static const QStringList& tabNames();

    // Fills every page from the session's settings as they are in memory.
    explicit TfrmSetting(TSettingsSession& session, QWidget* parent = nullptr);

    // Opens the dialog modally on the page named `tabName` (see tabNames; "&" and case do not
    // matter; an unknown or empty name opens the first page). Returns QDialog::Accepted when the
    // settings were written and saved.
    static int execOnTab(QWidget* parent, TSettingsSession& session, const QString& tabName = {});
    // The page name of the form's old tags: 1 "Page Setting", 9 "FTP"; empty for others.
    static QString tabNameOfTag(int tag);

    // Shows the page named `tabName`; false when there is none.
    bool showTab(const QString& tabName);
    QTabWidget* tabWidget() const { return tabs_; }
    // The page named `tabName`, or nullptr.
    TSettingsTab* tab(const QString& tabName) const;

    // The first reason the settings cannot be written, page by page.
    std::optional<TSettingsProblem> check() const;

    // Shows a problem or a failed save to the user; a message box unless replaced.
    using TWarningHandler = std::function<void(QWidget* dialog, const QString& message)>;
    void setWarningHandler(TWarningHandler handler) { warn_ = std::move(handler); }

  public slots:
    // Checks every page first and writes nothing when a check fails; then writes all pages and
    // saves. A failed save puts the earlier values back in memory and keeps the dialog open.
    void accept() override;

  private:
    bool writeAndSave();

    TSettingsSession& session_;
    QTabWidget* tabs_;
    QDialogButtonBox* buttons_;
    QList<TSettingsTab*> pages_;  // in tabNames() order
    TWarningHandler warn_;
};

}  // namespace picadex
