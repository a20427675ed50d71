#include "app/settings_dialog/watermark_tab.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "settings/security_set.h"

namespace picadex {

TWatermarkTab::TWatermarkTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsWatermark"));
    apply_ = NamedCheckBox("chkApplyWatermark", QStringLiteral("Applying Watermark"), this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lvWatermark"));
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(apply_);
    layout->addWidget(list_, 1);
}

void TWatermarkTab::load(const TEditedSettings& settings) {
    apply_->setChecked(settings.application.hifWatermark);
}

void TWatermarkTab::save(TEditedSettings& settings) const {
    settings.application.hifWatermark = apply_->isChecked();
}

}  // namespace picadex
