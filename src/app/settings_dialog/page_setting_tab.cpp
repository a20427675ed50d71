/*
 * Builds the page settings page: page size with custom width and height, orientation, image
 * position, four margins, and the images-per-page layout with a live sample. applyRules enables
 * the controls that apply to the chosen size and then calls updateSample. updateSample rebuilds
 * the sample state from the current controls whenever the size, count, side text, margins,
 * ordering or orientation change. load and save map the controls to the conversion settings,
 * parsing the width and height text with fallback defaults. check measures the margins against the
 * resulting page in points through MarginRoomProblem.
 */
#include "app/settings_dialog/page_setting_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

#include "app/settings_dialog/control_factory.h"
#include "app/settings_dialog/layout_sample.h"
#include "convert/page_room.h"
#include "settings/decimal_text.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/setting_choices.h"

namespace picadex {

namespace {

// load, save, check and the sample find the first and last combo items by comparing against these
// texts.
const QString kImageSize = QStringLiteral("ImageSize");
const QString kCustom = QStringLiteral("Custom");

// PDF pages measure 3 to 14400 units of 1/72 inch.
constexpr double kMinPageInches = 3.0 / 72.0;
// The largest side accepted from the width and height fields: 200 inches is 14400 units of 1/72
// inch.
constexpr double kMaxPageInches = 200.0;
// Six characters are enough for values such as "200.00".
constexpr int kSideTextLength = 6;

struct NamedSize {
    const char* name;
    double width, height;  // inches, portrait
};

// Portrait sizes in inches, in the order they appear in the combo after ImageSize; check and
// updateSample look them up by name.
constexpr std::array<NamedSize, 6> kNamedSizes{{{"A3", 11.69, 16.54},
                                                {"A4", 8.27, 11.69},
                                                {"A5", 5.83, 8.27},
                                                {"B5", 6.93, 9.84},
                                                {"Letter", 8.5, 11.0},
                                                {"Legal", 8.5, 14.0}}};

QLineEdit* InchEdit(const char* name, QWidget* parent) {
    QLineEdit* edit = NamedLineEdit(name, parent);
    edit->setMaxLength(kSideTextLength);
    // Digits and one separator: a sign cannot be typed at all.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), edit));
    return edit;
}

QDoubleSpinBox* MarginBox(const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Margins run from 0 to kMaxMargin inches; CorrectToNearestValue below pulls typed text beyond
    // that back to the nearest limit.
    box->setRange(0, TPageSettingTab::kMaxMargin);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

QWidget* WithUnit(QWidget* edit, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(new QLabel(QStringLiteral("inch"), row));
    layout->addStretch();
    return row;
}

}  // namespace

// Returns the value only when it lies within kMinPageInches..kMaxPageInches. For example, "0.01"
// (below 3/72, about 0.042) and "250" return nothing, and callers then substitute the defaults.
std::optional<double> ParsePageInches(const QString& text) {
    const std::optional<double> value = parseDecimal(text);
    if (!value || *value < kMinPageInches || *value > kMaxPageInches) return std::nullopt;
    return value;
}

TPageSettingTab::TPageSettingTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsPageSetting"));
    buildControls();

    // Only a page-size change reruns the enabling rules; the other controls only refresh the
    // sample.
    connect(pageSize_, &QComboBox::currentIndexChanged, this, &TPageSettingTab::applyRules);
    connect(perPage_, &QComboBox::currentIndexChanged, this, &TPageSettingTab::updateSample);
    for (QLineEdit* edit : {width_, height_}) {
        connect(edit, &QLineEdit::textChanged, this, &TPageSettingTab::updateSample);
    }
    for (QDoubleSpinBox* box : margins_) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &TPageSettingTab::updateSample);
    }
    // One button of each exclusive pair is enough, because it toggles whenever the choice in its
    // group changes.
    for (QRadioButton* button : {horizontal_, landscape_}) {
        connect(button, &QRadioButton::toggled, this, &TPageSettingTab::updateSample);
    }

    // Until settings are loaded: image size, one image a page, vertical order, stretched.
    pageSize_->setCurrentIndex(0);
    perPage_->setCurrentIndex(0);
    vertical_->setChecked(true);
    stretch_->setChecked(true);
    portrait_->setChecked(true);
    width_->setText(formatDecimal(kDefaultWidth));
    height_->setText(formatDecimal(kDefaultHeight));
    // applyRules also draws the first sample, so the sample matches these defaults.
    applyRules();
}

void TPageSettingTab::buildControls() {
    auto* sizeGroup = new QGroupBox(QStringLiteral("Page Size"), this);
    sizeGroup->setObjectName(QStringLiteral("gbPageSize"));
    pageSize_ = NamedComboBox("cbPageSize", sizeGroup);
    pageSize_->addItem(kImageSize);
    // Item order: ImageSize at index 0, then the named sizes, then Custom last.
    for (const NamedSize& size : kNamedSizes) pageSize_->addItem(QString::fromLatin1(size.name));
    pageSize_->addItem(kCustom);
    width_ = InchEdit("edtWidth", sizeGroup);
    height_ = InchEdit("edtHeight", sizeGroup);
    auto* sizeForm = new QFormLayout(sizeGroup);
    sizeForm->addRow(BuddyLabel("lblPageSize", QStringLiteral("Page Si&ze:"), pageSize_, sizeGroup),
                     pageSize_);
    sizeForm->addRow(BuddyLabel("lblWidth", QStringLiteral("&Width:"), width_, sizeGroup),
                     WithUnit(width_, sizeGroup));
    sizeForm->addRow(BuddyLabel("lblHeight", QStringLiteral("&Height:"), height_, sizeGroup),
                     WithUnit(height_, sizeGroup));

    orientationGroup_ = new QGroupBox(QStringLiteral("Orientation"), this);
    orientationGroup_->setObjectName(QStringLiteral("gbOrientation"));
    landscape_ = NamedRadio("rbLandscape", QStringLiteral("Lan&dscape"), orientationGroup_);
    portrait_ = NamedRadio("rbPortrait", QStringLiteral("Portr&ait"), orientationGroup_);
    auto* orientationLayout = new QHBoxLayout(orientationGroup_);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    orientationLayout->addStretch();

    positionGroup_ = new QGroupBox(QStringLiteral("Image Position"), this);
    positionGroup_->setObjectName(QStringLiteral("gbPosition"));
    stretch_ = NamedRadio("rbStretch", QStringLiteral("Stret&ch"), positionGroup_);
    fit_ = NamedRadio("rbFit", QStringLiteral("&Fit"), positionGroup_);
    auto* positionLayout = new QHBoxLayout(positionGroup_);
    positionLayout->addWidget(stretch_);
    positionLayout->addWidget(fit_);
    positionLayout->addStretch();

    auto* marginGroup = new QGroupBox(QStringLiteral("Margin (0..4.3 inch)"), this);
    marginGroup->setObjectName(QStringLiteral("gbMargin"));
    const std::array<std::pair<const char*, const char*>, 4> marginNames{
        {{"seTop", "&Top:"},
         {"seLeft", "&Left:"},
         {"seRight", "R&ight:"},
         {"seBottom", "&Bottom:"}}};
    auto* marginGrid = new QGridLayout(marginGroup);
    for (std::size_t i = 0; i < margins_.size(); ++i) {
        margins_[i] = MarginBox(marginNames[i].first, marginGroup);
        // Two margins per row: Top and Left on row 0, Right and Bottom on row 1. Each margin takes
        // two grid columns, the label first and then its box.
        const int row = static_cast<int>(i / 2), column = static_cast<int>(i % 2) * 2;
        QLabel* label = new QLabel(QString::fromLatin1(marginNames[i].second), marginGroup);
        // Skips the two-letter "se" prefix, so "seTop" gives the label name "lblTop".
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(marginNames[i].first + 2));
        label->setBuddy(margins_[i]);
        marginGrid->addWidget(label, row, column);
        marginGrid->addWidget(margins_[i], row, column + 1);
    }
    QPushButton* reset = NamedButton("btnMarginReset", QStringLiteral("Reset"), marginGroup);
    connect(reset, &QPushButton::clicked, this, [this] {
        // Each setValue emits valueChanged, so the sample refreshes as the margins reset.
        for (QDoubleSpinBox* box : margins_) box->setValue(kResetMargin);
    });
    marginGrid->addWidget(reset, 2, 3, Qt::AlignRight);
    marginGrid->setColumnStretch(1, 1);
    marginGrid->setColumnStretch(3, 1);

    layoutGroup_ = new QGroupBox(QStringLiteral("Layout"), this);
    layoutGroup_->setObjectName(QStringLiteral("gbLayout"));
    perPage_ = NamedComboBox("cbNumPerPage", layoutGroup_);
    for (int n : choices::kImagesPerPage) {
        // The custom-grid count is left out here, and load adds it only when the stored settings
        // use it. Each item's data holds the count that save and the sample read.
        if (n != TImagetoPdfSettings::kCustomGrid) perPage_->addItem(QString::number(n), n);
    }
    horizontal_ = NamedRadio("rbHorizontal", QStringLiteral("Horiz&ontal"), layoutGroup_);
    vertical_ = NamedRadio("rbVertical", QStringLiteral("V&ertical"), layoutGroup_);
    sample_ = new TLayoutSample(layoutGroup_);
    auto* layoutForm = new QFormLayout;
    layoutForm->addRow(
        BuddyLabel("lblNumPerPage", QStringLiteral("Num/Per Pa&ge"), perPage_, layoutGroup_),
        perPage_);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(horizontal_);
    orderRow->addWidget(vertical_);
    orderRow->addStretch();
    layoutForm->addRow(new QLabel(QStringLiteral("Order:"), layoutGroup_), orderRow);
    auto* layoutLayout = new QVBoxLayout(layoutGroup_);
    layoutLayout->addLayout(layoutForm);
    layoutLayout->addWidget(sample_, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(sizeGroup);
    left->addWidget(orientationGroup_);
    left->addWidget(positionGroup_);
    left->addWidget(marginGroup);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(layoutGroup_, 2);
}

void TPageSettingTab::load(const TEditedSettings& settings) {
    const TImagetoPdfSettings& c = settings.conversion;
    // Kept only for the sample, since this page has no controls for the custom grid's size.
    gridColumns_ = c.LayoutPageW;
    gridRows_ = c.LayoutPageH;
    // When both flags are set, image size takes precedence over custom.
    if (c.pImagesize) {
        pageSize_->setCurrentText(kImageSize);
    } else if (c.pCustom) {
        pageSize_->setCurrentText(kCustom);
    } else {
        // Matches the stored name ignoring case. Index 0 (ImageSize), Custom and unknown names all
        // fall back to A4.
        const int index = pageSize_->findText(c.PageSize.trimmed(), Qt::MatchFixedString);
        pageSize_->setCurrentIndex(index > 0 && pageSize_->itemText(index) != kCustom
                                       ? index
                                       : pageSize_->findText(QStringLiteral("A4")));
    }
    width_->setText(formatDecimal(c.pwidth));
    height_->setText(formatDecimal(c.pheigth));

    // A stored custom grid stays selectable, so OK keeps it.
    const int customIndex = perPage_->findData(TImagetoPdfSettings::kCustomGrid);
    // Removes any custom entry left by an earlier load, so at most one exists.
    if (customIndex >= 0) perPage_->removeItem(customIndex);
    if (c.LayoutPageNum == TImagetoPdfSettings::kCustomGrid) {
        // The entry shows the grid; for example, 5 columns and 4 rows appear as "99 (5 x 4)".
        perPage_->addItem(QStringLiteral("99 (%1 x %2)").arg(c.LayoutPageW).arg(c.LayoutPageH),
                          TImagetoPdfSettings::kCustomGrid);
    }
    const int perPageIndex = perPage_->findData(c.LayoutPageNum);
    // A stored count with no matching entry falls back to the first item.
    perPage_->setCurrentIndex(perPageIndex >= 0 ? perPageIndex : 0);

    (c.ordering == 0 ? vertical_ : horizontal_)->setChecked(true);
    const std::array<double, 4> margins{c.pageTop, c.pageLeft, c.pageRight, c.pageBottom};
    for (std::size_t i = 0; i < margins_.size(); ++i) margins_[i]->setValue(margins[i]);
    (c.position == 0 ? stretch_ : fit_)->setChecked(true);
    (c.iscross ? landscape_ : portrait_)->setChecked(true);
    // Called directly because the page-size index may not change during load, in which case
    // currentIndexChanged never fires and the enabled states would not be updated.
    applyRules();
}

void TPageSettingTab::save(TEditedSettings& settings) const {
    TImagetoPdfSettings& c = settings.conversion;
    const QString size = pageSize_->currentText();
    c.pImagesize = size == kImageSize;
    c.pCustom = size == kCustom;
    // Only named sizes store a name; image size and custom store an empty string.
    c.PageSize = c.pImagesize || c.pCustom ? QString() : size;
    // Text that is unparseable or out of range saves the default size; check and the sample apply
    // the same fallbacks.
    c.pwidth = ParsePageInches(width_->text()).value_or(kDefaultWidth);
    c.pheigth = ParsePageInches(height_->text()).value_or(kDefaultHeight);
    // The selected item's count, which is 99 when the custom entry is chosen.
    c.LayoutPageNum = perPage_->currentData().toInt();
    c.ordering = vertical_->isChecked() ? 0 : 1;
    c.pageTop = margins_[0]->value();
    c.pageLeft = margins_[1]->value();
    c.pageRight = margins_[2]->value();
    c.pageBottom = margins_[3]->value();
    c.position = stretch_->isChecked() ? 0 : 1;
    c.iscross = landscape_->isChecked();
}

std::optional<TSettingsProblem> TPageSettingTab::check() const {
    const QString size = pageSize_->currentText();
    if (size == kImageSize) return std::nullopt;  // the page grows with the margins
    double width = kDefaultWidth, height = kDefaultHeight;
    if (size == kCustom) {
        width = ParsePageInches(width_->text()).value_or(kDefaultWidth);
        height = ParsePageInches(height_->text()).value_or(kDefaultHeight);
    } else {
        for (const NamedSize& named : kNamedSizes) {
            // A name not in the table leaves the default width and height.
            if (size == QLatin1String(named.name)) {
                width = named.width;
                height = named.height;
            }
        }
    }
    if (landscape_->isChecked()) std::swap(width, height);
    constexpr double kPoints = 72;
    // Margins are converted to points, the same unit as the page size passed to MarginRoomProblem,
    // in the boxes' top, left, right, bottom order.
    const TLayoutBox margins{margins_[0]->value() * kPoints, margins_[1]->value() * kPoints,
                             margins_[2]->value() * kPoints, margins_[3]->value() * kPoints};
    const QString problem = MarginRoomProblem(width * kPoints, height * kPoints, margins);
    if (problem.isEmpty()) return std::nullopt;
    // The problem points at Left when left and right together fill the width, otherwise at Top.
    // For example, on A4 portrait (595.44 pt wide), 4.3 inches on each side totals 619.2 pt, so
    // Left gets focus.
    const bool across = margins.left + margins.right >= width * kPoints;
    return TSettingsProblem{problem, across ? margins_[1] : margins_[0]};
}

void TPageSettingTab::applyRules() {
    const QString size = pageSize_->currentText();
    const bool custom = size == kCustom;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    const bool imageSize = size == kImageSize;
    // With image size, the layout, position and orientation do not apply, so their groups are
    // disabled.
    layoutGroup_->setEnabled(!imageSize);
    positionGroup_->setEnabled(!imageSize);
    orientationGroup_->setEnabled(!imageSize);
    updateSample();
}

void TPageSettingTab::updateSample() {
    TLayoutSampleState state;
    const QString size = pageSize_->currentText();
    if (size == kImageSize) {
        // Only the margins are taken from the controls here; the count, grid and ordering keep
        // their defaults, so the sample shows one cell.
        state.page = QSizeF(4, 3);  // a page as large as its (landscape) picture
    } else {
        if (size == kCustom) {
            state.page = QSizeF(ParsePageInches(width_->text()).value_or(kDefaultWidth),
                                ParsePageInches(height_->text()).value_or(kDefaultHeight));
        } else {
            for (const NamedSize& named : kNamedSizes) {
                if (size == QLatin1String(named.name))
                    state.page = QSizeF(named.width, named.height);
            }
        }
        // Landscape swaps width and height, matching the swap made in check.
        if (landscape_->isChecked()) state.page.transpose();
        state.imagesPerPage = perPage_->currentData().toInt();
        // Taken from the last load; the sample uses them only when the count is 99.
        state.gridColumns = gridColumns_;
        state.gridRows = gridRows_;
        state.ordering = vertical_->isChecked() ? 0 : 1;
    }
    state.marginTop = margins_[0]->value();
    state.marginLeft = margins_[1]->value();
    state.marginRight = margins_[2]->value();
    state.marginBottom = margins_[3]->value();
    sample_->setState(state);
}

}  // namespace picadex
