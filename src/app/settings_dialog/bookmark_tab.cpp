/*
 * Builds the bookmark settings page: an add checkbox that enables a group of three bookmark-type
 * radio buttons, each beside an example label, followed by the text recognition group. load copies
 * the stored conversion settings into these controls, and save writes them back. A radio's index
 * in the array is cast directly to the stored bookmark type, so the array order must match that
 * type.
 */
#include "app/settings_dialog/bookmark_tab.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "app/settings_dialog/text_recognition_group.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

TBookmarkTab::TBookmarkTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsBookmark"));
    add_ = NamedCheckBox("chkAddBookmark", QStringLiteral("&Add Bookmark"), this);
    typeGroup_ = new QGroupBox(QStringLiteral("Select a bookmark type"), this);
    typeGroup_->setObjectName(QStringLiteral("gbBookmarkType"));
    types_ = {
        NamedRadio("rbNameWithoutExt", QStringLiteral("File name &without extension"), typeGroup_),
        NamedRadio("rbShortName", QStringLiteral("File name with &extension"), typeGroup_),
        NamedRadio("rbFullName", QStringLiteral("&Full path and file name"), typeGroup_)};
    // The full-path example is built from the user's home folder with native separators, so it
    // looks like a real path on each platform.
    const QString example =
        QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Pictures/Holiday.jpg"));
    const std::array<QString, 3> examples{QStringLiteral("Holiday"), QStringLiteral("Holiday.jpg"),
                                          example};
    auto* grid = new QGridLayout(typeGroup_);
    grid->addWidget(new QLabel(QStringLiteral("Example:"), typeGroup_), 0, 1);
    for (std::size_t i = 0; i < types_.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(types_[i], row, 0);
        auto* label = new QLabel(examples[i], typeGroup_);
        label->setObjectName(QStringLiteral("lblExample%1").arg(i));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 1);
    }
    grid->setColumnStretch(1, 1);
    // These defaults hold until load runs: the first type is checked and the group is disabled to
    // match the unchecked add box.
    types_[0]->setChecked(true);
    typeGroup_->setEnabled(false);
    // Keeps the type group enabled exactly while the add box is checked.
    connect(add_, &QCheckBox::toggled, typeGroup_, &QGroupBox::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(add_);
    layout->addWidget(typeGroup_);
    textLayer_ = new TTextRecognitionGroup(this);
    layout->addWidget(textLayer_);
    layout->addStretch();
}

void TBookmarkTab::load(const TEditedSettings& settings) {
    add_->setChecked(settings.conversion.bmAdd);
    // Set here as well because setChecked emits toggled only when the state changes, so an
    // unchanged box would not update the group.
    typeGroup_->setEnabled(settings.conversion.bmAdd);
    const int type = settings.conversion.bmType;
    // A stored type outside 0..2 falls back to the first radio instead of indexing past the array.
    types_[type >= 0 && type < 3 ? static_cast<std::size_t>(type) : 0]->setChecked(true);
    textLayer_->load(settings.conversion);
}

void TBookmarkTab::save(TEditedSettings& settings) const {
    settings.conversion.bmAdd = add_->isChecked();
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i]->isChecked()) {
            // The radio index becomes the stored type; for example, the full-path radio at index 2
            // is saved as type 2.
            settings.conversion.bmType = static_cast<TmVXBookMark>(i);
        }
    }
    textLayer_->save(settings.conversion);
}

}  // namespace picadex
