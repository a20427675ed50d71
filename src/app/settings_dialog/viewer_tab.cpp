/*
 * Builds the Viewer page: two combo boxes, a spin box for the opening page, and six check boxes
 * split between a window group and a user-interface group. load and save copy the ol* fields of
 * TImagetoPdfSettings to and from these controls. Flags returns pointers to the six bool fields in
 * the same order as boxes_, so both loops pair box i with flag i.
 */
#include "app/settings_dialog/viewer_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include "app/settings_dialog/control_factory.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/setting_choices.h"

namespace picadex {

namespace {

// Items are added in array order, so a combo box index is the position in the choices array and is
// stored as such.
template <std::size_t N>
void AddNames(QComboBox* list, const std::array<std::string_view, N>& names) {
    for (std::string_view name : names) list->addItem(QString::fromLatin1(name));
}

// The viewer's flags, in the order of TViewerTab::boxes_.
std::array<bool*, 6> Flags(TImagetoPdfSettings& c) {
    // This order must match the order the boxes are created in the constructor; changing only one
    // of the two would swap settings between boxes.
    return {&c.olFitWindowToPage, &c.olCenterWindow, &c.olFullScreen,
            &c.olHidemenubar,     &c.olHidetoolbar,  &c.olHideWindowUI};
}

}  // namespace

TViewerTab::TViewerTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsViewer"));
    auto* openGroup = new QGroupBox(QStringLiteral("Initial View"), this);
    openGroup->setObjectName(QStringLiteral("gbInitialView"));
    show_ = NamedComboBox("cbShow", openGroup);
    AddNames(show_, choices::kPageModes);
    magnification_ = NamedComboBox("cbMagnification", openGroup);
    AddNames(magnification_, choices::kOpenZooms);
    // Page numbers start at 1; the viewer opens at the last page for a larger one.
    openPage_ = NamedSpinBox("seOpenPage", 1, INT_MAX, openGroup);
    auto* form = new QFormLayout(openGroup);
    form->addRow(BuddyLabel("lblShow", QStringLiteral("S&how:"), show_, openGroup), show_);
    form->addRow(BuddyLabel("lblMagnification", QStringLiteral("M&agnification:"), magnification_,
                            openGroup),
                 magnification_);
    form->addRow(
        BuddyLabel("lblOpenPage", QStringLiteral("Open to page &number:"), openPage_, openGroup),
        LeftAligned(openPage_, openGroup));

    auto* windowGroup = new QGroupBox(QStringLiteral("Window Options"), this);
    windowGroup->setObjectName(QStringLiteral("gbWindowOptions"));
    auto* uiGroup = new QGroupBox(QStringLiteral("User Interface Options"), this);
    uiGroup->setObjectName(QStringLiteral("gbUserInterface"));
    boxes_ = {
        NamedCheckBox("chkFitWindow", QStringLiteral("Resi&ze window to the initial page"),
                      windowGroup),
        NamedCheckBox("chkCenterWindow", QStringLiteral("&Center window on screen"), windowGroup),
        NamedCheckBox("chkFullScreen", QStringLiteral("Open in &Full screen mode"), windowGroup),
        NamedCheckBox("chkHideMenuBar", QStringLiteral("Hide Men&u Bar"), uiGroup),
        NamedCheckBox("chkHideToolBars", QStringLiteral("Hide &Tool Bars"), uiGroup),
        NamedCheckBox("chkHideWindowControls", QStringLiteral("Hide &Window Controls"), uiGroup)};
    auto* windowLayout = new QVBoxLayout(windowGroup);
    auto* uiLayout = new QVBoxLayout(uiGroup);
    // Boxes 0 to 2 go into the window group and 3 to 5 into the user-interface group.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        (i < 3 ? windowLayout : uiLayout)->addWidget(boxes_[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(openGroup);
    layout->addWidget(windowGroup);
    layout->addWidget(uiGroup);
    layout->addStretch();
}

void TViewerTab::load(const TEditedSettings& settings) {
    TImagetoPdfSettings& c = settings.conversion;
    // A stored index outside the list selects the first item.
    show_->setCurrentIndex(c.olPageMode >= 0 && c.olPageMode < show_->count() ? c.olPageMode : 0);
    magnification_->setCurrentIndex(
        c.olOpenZoom >= 0 && c.olOpenZoom < magnification_->count() ? c.olOpenZoom : 0);
    // The spin box raises stored values below 1 to 1.
    openPage_->setValue(c.olOpenPage);
    const std::array<bool*, 6> flags = Flags(c);
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(*flags[i]);
}

void TViewerTab::save(TEditedSettings& settings) const {
    TImagetoPdfSettings& c = settings.conversion;
    c.olPageMode = show_->currentIndex();
    c.olOpenZoom = magnification_->currentIndex();
    c.olOpenPage = openPage_->value();
    const std::array<bool*, 6> flags = Flags(c);
    for (std::size_t i = 0; i < boxes_.size(); ++i) *flags[i] = boxes_[i]->isChecked();
}

}  // namespace picadex
