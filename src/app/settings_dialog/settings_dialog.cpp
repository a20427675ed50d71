/*
 * Builds the settings dialog: a tab widget of ten pages plus OK and Cancel, with every page loaded
 * from the session's in-memory settings at construction. Pages are looked up by caption with the
 * "&" mnemonics removed. On OK, accept runs each page's check in tab order. On the first problem
 * it switches to the page holding the control, focuses it and warns, writing nothing. Only when
 * all checks pass does writeAndSave let every page write into the session's settings and save both
 * objects, restoring both in memory if a save fails.
 */
#include "app/settings_dialog/settings_dialog.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/lang/form_localiser.h"
#include "app/settings_dialog/bookmark_tab.h"
#include "app/settings_dialog/ftp_tab.h"
#include "app/settings_dialog/mail_tab.h"
#include "app/settings_dialog/page_setting_tab.h"
#include "app/settings_dialog/properties_tab.h"
#include "app/settings_dialog/scan_tab.h"
#include "app/settings_dialog/security_tab.h"
#include "app/settings_dialog/transforms_tab.h"
#include "app/settings_dialog/viewer_tab.h"
#include "app/settings_dialog/watermark_tab.h"
#include "settings/settings_session.h"

namespace picadex {

namespace {

// Page captions, in tabNames() order.
const QStringList& TabCaptions() {
    // The order must match pages_ in the constructor, because tab() uses the same index in both
    // lists.
    static const QStringList captions{
        QStringLiteral("Transfor&ms"),   QStringLiteral("&Page Setting"),
        QStringLiteral("P&roperties"),   QStringLiteral("&Security"),
        QStringLiteral("&Viewer"),       QStringLiteral("Mai&l"),
        QStringLiteral("&Watermark"),    QStringLiteral("&Bookmark"),
        QStringLiteral("Scan Sett&ing"), QStringLiteral("FTP")};
    return captions;
}

// Removes every "&" and collapses whitespace, so "Scan Sett&ing" becomes "Scan Setting".
QString Plain(const QString& name) {
    QString plain = name;
    plain.remove(QLatin1Char('&'));
    return plain.simplified();
}

void ShowWarning(QWidget* dialog, const QString& message) {
    QMessageBox::warning(dialog, dialog->windowTitle(), message);
}

}  // namespace

const QStringList& TfrmSetting::tabNames() {
    // Built once, on the first call.
    static const QStringList names = [] {
        QStringList plain;
        for (const QString& caption : TabCaptions()) plain.append(Plain(caption));
        return plain;
    }();
    return names;
}

QString TfrmSetting::tabNameOfTag(int tag) {
    if (tag == 1) return QStringLiteral("Page Setting");
    if (tag == 9) return QStringLiteral("FTP");
    return {};
}

TfrmSetting::TfrmSetting(TSettingsSession& session, QWidget* parent)
    : QDialog(parent), session_(session), warn_(ShowWarning) {
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Setting"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab reparents each page to the tab widget.
    pages_ = {new TTransformsTab, new TPageSettingTab, new TPropertiesTab, new TSecurityTab,
              new TViewerTab,     new TMailTab,        new TWatermarkTab,  new TBookmarkTab,
              new TScanTab,       new TFtpTab};
    for (qsizetype i = 0; i < pages_.size(); ++i) tabs_->addTab(pages_[i], TabCaptions()[i]);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("ButtonBox"));
    buttons_->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &TfrmSetting::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &TfrmSetting::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);

    // Shown as they are in memory: changes made elsewhere and not saved yet are kept.
    const TEditedSettings settings{session_.conversion(), session_.application(),
                                   session_.conversion().scaccessible};
    for (TSettingsTab* page : pages_) page->load(settings);
    tabs_->setCurrentIndex(0);
    LocaliseWindow(this);
}

int TfrmSetting::execOnTab(QWidget* parent, TSettingsSession& session, const QString& tabName) {
    TfrmSetting dialog(session, parent);
    // An unknown name leaves the first page showing, as set by the constructor.
    if (!tabName.isEmpty()) dialog.showTab(tabName);
    return dialog.exec();
}

TSettingsTab* TfrmSetting::tab(const QString& tabName) const {
    // An exact match is tried first, then a case-insensitive one. For example, "scan sett&ing"
    // becomes "scan setting", which has no exact match but matches entry 8 ignoring case.
    const qsizetype index = tabNames().indexOf(Plain(tabName), 0);
    if (index >= 0) return pages_[index];
    for (qsizetype i = 0; i < tabNames().size(); ++i) {
        if (tabNames()[i].compare(Plain(tabName), Qt::CaseInsensitive) == 0) return pages_[i];
    }
    return nullptr;
}

bool TfrmSetting::showTab(const QString& tabName) {
    TSettingsTab* page = tab(tabName);
    if (!page) return false;
    tabs_->setCurrentWidget(page);
    return true;
}

std::optional<TSettingsProblem> TfrmSetting::check() const {
    for (TSettingsTab* page : pages_) {
        if (std::optional<TSettingsProblem> problem = page->check()) return problem;
    }
    return std::nullopt;
}

void TfrmSetting::accept() {
    if (const std::optional<TSettingsProblem> problem = check()) {
        for (TSettingsTab* page : pages_) {
            // The pages are siblings in the tab widget, so at most one of them holds the control;
            // its tab is made current before the control is focused.
            if (problem->control && page->isAncestorOf(problem->control)) {
                tabs_->setCurrentWidget(page);
            }
        }
        if (problem->control) problem->control->setFocus();
        warn_(this, problem->message);
        return;
    }
    // The dialog closes only when both saves succeed.
    if (writeAndSave()) QDialog::accept();
}

bool TfrmSetting::writeAndSave() {
    TImagetoPdfSettings& conversion = session_.conversion();
    TSecuritySet& application = session_.application();
    // Full copies are taken with Assign before any page writes, so a failed save can put both
    // objects back.
    TImagetoPdfSettings conversionBefore;
    conversionBefore.Assign(conversion);
    TSecuritySet applicationBefore;
    applicationBefore.Assign(application);

    // textAccess starts false and is set by the security page's save; it is then copied into
    // conversion.scaccessible.
    TEditedSettings settings{conversion, application, false};
    for (TSettingsTab* page : pages_) page->save(settings);

    conversion.scaccessible = settings.textAccess;
    // The conversion settings are saved only after the application save succeeds; saved.error
    // comes from whichever save failed.
    TStorageResult saved = application.SaveToRegistry();
    if (saved) saved = conversion.SaveToRegistry();
    if (saved) return true;

    conversion.Assign(conversionBefore);
    application.Assign(applicationBefore);
    warn_(this, QStringLiteral("The settings could not be saved.\n%1").arg(saved.error));
    return false;
}

}  // namespace picadex
