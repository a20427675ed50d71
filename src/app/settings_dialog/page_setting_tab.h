// The "Page Setting" page: page size, images per page and their order, margins, placement and
// orientation, with the layout sample.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "app/settings_dialog/settings_tab.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace picadex {

class TLayoutSample;

// A custom page side typed in inches; nothing for text that is not a usable length (negative,
// zero, too small or too large for a PDF page, or not a number).
std::optional<double> ParsePageInches(const QString& text);

class TPageSettingTab : public TSettingsTab {
    Q_OBJECT

  public:
    static constexpr double kDefaultWidth = 8.27;
    static constexpr double kDefaultHeight = 11.69;
    static constexpr double kMaxMargin = 4.3;
    static constexpr double kResetMargin = 0.1;

    explicit TPageSettingTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;
    // Margins that leave no room for an image on the chosen page are refused.
    std::optional<TSettingsProblem> check() const override;

  private:
    void buildControls();
    void applyRules();
    void updateSample();

    QComboBox* pageSize_;
    QLineEdit* width_;
    QLineEdit* height_;
    QGroupBox* layoutGroup_;
    QComboBox* perPage_;
    QRadioButton* horizontal_;
    QRadioButton* vertical_;
    TLayoutSample* sample_;
    std::array<QDoubleSpinBox*, 4> margins_{};  // top, left, right, bottom
    QGroupBox* positionGroup_;
    QRadioButton* stretch_;
    QRadioButton* fit_;
    QGroupBox* orientationGroup_;
    QRadioButton* landscape_;
    QRadioButton* portrait_;
    int gridColumns_ = 2;
    int gridRows_ = 4;
};

}  // namespace picadex
