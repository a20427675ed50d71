/*
 * Shows four document properties, title, subject, author and keywords, as labelled edits tied to
 * the vxp fields of settings.conversion. load copies those fields into the edits, and save copies
 * the edit text back as typed, with no checking or trimming.
 */
#include "app/settings_dialog/properties_tab.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

TPropertiesTab::TPropertiesTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsProperties"));
    title_ = NamedLineEdit("edtTitle", this);
    subject_ = NamedLineEdit("edtSubject", this);
    author_ = NamedLineEdit("edtAuthor", this);
    keywords_ = NamedLineEdit("edtKeywords", this);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblTitle", QStringLiteral("&Title:"), title_, this), title_);
    form->addRow(BuddyLabel("lblSubject", QStringLiteral("S&ubject:"), subject_, this), subject_);
    form->addRow(BuddyLabel("lblAuthor", QStringLiteral("&Author:"), author_, this), author_);
    form->addRow(BuddyLabel("lblKeywords", QStringLiteral("&Keywords"), keywords_, this),
                 keywords_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The stretch keeps the form at the top of the tab.
    layout->addStretch();
}

// Overwrites all four edits, including with empty strings.
void TPropertiesTab::load(const TEditedSettings& settings) {
    title_->setText(settings.conversion.vxpTitle);
    subject_->setText(settings.conversion.vxpSubjects);
    author_->setText(settings.conversion.vxpAuthor);
    keywords_->setText(settings.conversion.vxpKeywords);
}

// Writes each edit's text as it stands, so an empty edit clears the stored field.
void TPropertiesTab::save(TEditedSettings& settings) const {
    settings.conversion.vxpTitle = title_->text();
    settings.conversion.vxpSubjects = subject_->text();
    settings.conversion.vxpAuthor = author_->text();
    settings.conversion.vxpKeywords = keywords_->text();
}

}  // namespace picadex
