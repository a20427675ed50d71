// The "Mail" page: recipients, subject, body and attachment name of the e-mail delivery.
#pragma once

#include "app/settings_dialog/settings_tab.h"

class QLineEdit;
class QPlainTextEdit;

namespace picadex {

class TMailTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TMailTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    // A blank attachment name becomes "Attachment" again.
    void save(TEditedSettings& settings) const override;

  private:
    QLineEdit* recipients_;
    QLineEdit* subject_;
    QPlainTextEdit* body_;
    QLineEdit* attachment_;
};

}  // namespace picadex
