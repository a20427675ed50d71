/*
 * A checkable group box whose check state is the searchable-PDF switch, with an editable combo of
 * recognition languages filled from the installed packs. With no pack installed, the group is
 * unchecked and disabled. In that case load leaves it unchecked and save stores hOcr as false.
 */
#include "app/settings_dialog/text_recognition_group.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "app/settings_dialog/control_factory.h"
#include "convert/ocr/text_recognition.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

TTextRecognitionGroup::TTextRecognitionGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Make the PDF &searchable (recognise the text of each image)"),
                parent) {
    setObjectName(QStringLiteral("gbTextRecognition"));
    setCheckable(true);
    setToolTip(
        QStringLiteral("Adds the recognised words as invisible text over each image, so "
                       "that viewers can find, select and copy them"));
    languages_ = NamedComboBox("cbOcrLanguage", this);
    // Several packs read together are offered as typed ("eng+deu").
    languages_->setEditable(true);
    const QStringList installed = InstalledOcrLanguages();
    languages_->addItems(installed);
    auto* form = new QFormLayout(this);
    auto* label = new QLabel(QStringLiteral("&Language:"), this);
    label->setBuddy(languages_);
    form->addRow(label, languages_);
    // Nothing in this class enables the group again, so with no installed language it stays off.
    if (installed.isEmpty()) {
        setChecked(false);
        setEnabled(false);
        setToolTip(QStringLiteral("No text recognition language is installed"));
    }
}

void TTextRecognitionGroup::load(const TImagetoPdfSettings& settings) {
    // The check state is loaded only while the group is enabled; the language text is loaded
    // either way, and the editable combo shows a stored name even if it is not in the list.
    if (isEnabled()) setChecked(settings.hOcr);
    languages_->setCurrentText(settings.hOcrLanguage);
}

void TTextRecognitionGroup::save(TImagetoPdfSettings& settings) const {
    settings.hOcr = isEnabled() && isChecked();
    const QString languages = languages_->currentText().trimmed();
    // An empty or blank entry keeps the stored languages instead of clearing them.
    if (!languages.isEmpty()) settings.hOcrLanguage = languages;
}

}  // namespace picadex
