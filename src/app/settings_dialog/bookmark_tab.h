// The "Bookmark" page: one bookmark per image, what its text is made of, and the searchable
// text layer that lets readers find the words of each image.
#pragma once

#include <array>

#include "app/settings_dialog/settings_tab.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace picadex {

class TTextRecognitionGroup;

class TBookmarkTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TBookmarkTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;

  private:
    QCheckBox* add_;
    QGroupBox* typeGroup_;
    std::array<QRadioButton*, 3> types_{};  // in TmVXBookMark order
    TTextRecognitionGroup* textLayer_;
};

}  // namespace picadex
