/*
 * A dialog that edits one text watermark. It builds its controls once, and fillControls copies the
 * item into them. Most control changes call changed() at once. Typing in the text field instead
 * restarts a 500 ms single-shot timer, so the preview is not redrawn on every keystroke.
 * readControls writes the controls back into the item held by the base dialog and redraws the
 * preview page. applyRules enables or disables controls from the layout, tiling, font and name
 * choices. The text-field and margin-mode handlers act only once ready_ is set, so filling the
 * controls does not trigger them.
 */
#include "app/watermark_dialogs/text_watermark_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/lang/form_localiser.h"
#include "app/settings_dialog/control_factory.h"
#include "app/watermark_dialogs/font_list.h"
#include "app/watermark_dialogs/placement_controls.h"
#include "app/watermark_dialogs/sample_page.h"
#include "watermark/placement.h"
#include "watermark/text_watermark.h"

namespace picadex {

namespace {

constexpr int kPreviewDelayMs = 500;
// This matches the size spinner's upper bound and the clamp applied when a stored size is shown.
constexpr int kMaxFontSize = 999;

const QStringList& MacroItems() {
    // Entry 0 inserts nothing; the macro handler returns the combo to it after every pick.
    static const QStringList items{QStringLiteral("None"),
                                   QStringLiteral("%Title%"),
                                   QStringLiteral("%Subject%"),
                                   QStringLiteral("%Author%"),
                                   QStringLiteral("%Keywords%"),
                                   QStringLiteral("%Filename%"),
                                   QStringLiteral("%LocalDate(YY-MM-DD)%"),
                                   QStringLiteral("%LocalDate(DD-MM-YY)%"),
                                   QStringLiteral("%LocalTime%")};
    return items;
}

// The font list's marks: a grey "a" for the standard fonts, a blue "T" for TrueType ones.
QIcon FontIcon(bool standard) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = standard ? QColor(100, 100, 100) : QColor(30, 80, 190);
    painter.setPen(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
                     standard ? QStringLiteral("a") : QStringLiteral("T"));
    return QIcon(pixmap);
}

QColor ColourOf(int value) {
    const auto c = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// This is the inverse of ColourOf; for example, QColor(255, 128, 0) gives 255 | 32768 = 33023.
int ValueOf(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor AskColour(QWidget* parent, const QColor& initial) {
    // QColorDialog returns an invalid colour on Cancel, which chooseColour treats as no change.
    return QColorDialog::getColor(initial, parent, QStringLiteral("Color"));
}

}  // namespace

TfrmTextSet::TfrmTextSet(const QString& fontListPath, QWidget* parent)
    : TWatermarkDialog("frmTextSet", parent), chooseColour_(AskColour) {
    buildControls(WatermarkFontList(fontListPath));
    // The timer is created after the controls, which is possible because the text handler uses it
    // only once ready_ is set.
    previewTimer_ = new QTimer(this);
    previewTimer_->setObjectName(QStringLiteral("PreviewTimer"));
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(kPreviewDelayMs);
    connect(previewTimer_, &QTimer::timeout, this, [this] { changed(); });
    LocaliseWindow(this);
}

TfrmTextSet::~TfrmTextSet() = default;

const TextWatermark* TfrmTextSet::text() const {
    // The copy is taken to be a TextWatermark; text() returns it read-only, while item() gives the
    // dialog's own writable view.
    return static_cast<const TextWatermark*>(copy_.get());
}

TextWatermark& TfrmTextSet::item() {
    return *static_cast<TextWatermark*>(copy_.get());
}

void TfrmTextSet::buildControls(const QStringList& fonts) {
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("LabelShow"));
    QFont headerFont = header_->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    header_->setFont(headerFont);

    name_->setObjectName(QStringLiteral("edttextname"));
    text_ = NamedLineEdit("edttext", this);
    macro_ = NamedComboBox("cmbmacro", this);
    macro_->addItems(MacroItems());
    font_ = NamedComboBox("cbFont", this);
    // The list begins with the standard fonts, so an index below kStandardFontCount gets the
    // standard icon.
    for (int i = 0; i < fonts.size(); ++i)
        font_->addItem(FontIcon(i < kStandardFontCount), fonts[i]);
    font_->setMaxVisibleItems(20);
    embed_ = NamedCheckBox("cbEmbed", QStringLiteral("Embedded Font"), this);
    size_ = NamedSpinBox("edtsize", 1, kMaxFontSize, this);
    // 32 is the size shown before any item is filled in.
    size_->setValue(32);
    colourSwatch_ = new QFrame(this);
    colourSwatch_->setObjectName(QStringLiteral("Shapecolor"));
    colourSwatch_->setFrameShape(QFrame::Box);
    colourSwatch_->setFixedSize(40, 20);
    colourSwatch_->setAutoFillBackground(true);
    colourButton_ = new QToolButton(this);
    colourButton_->setObjectName(QStringLiteral("bColor"));
    colourButton_->setText(QStringLiteral("..."));
    colourButton_->setAccessibleName(QStringLiteral("Choose color"));
    bold_ = NamedCheckBox("cbBold", QStringLiteral("Bol&d"), this);
    italic_ = NamedCheckBox("cbItalic", QStringLiteral("&Italic"), this);
    underline_ = NamedCheckBox("cbUnderLine", QStringLiteral("&Underline"), this);
    layout_ = NamedComboBox("cbLayout", this);
    layout_->addItems({QStringLiteral("Fix"), QStringLiteral("Fit to margins")});
    background_ = NamedCheckBox("cbBackground", QStringLiteral("&As background"), this);
    tile_ = NamedCheckBox("cbTile", QStringLiteral("Til&e Style"), this);
    tileX_ = LengthBox("edttitlex", this);
    tileY_ = LengthBox("edttitley", this);
    // The slider uses the stored 0–255 opacity directly, with no conversion.
    opacity_ = NamedSlider("tOpacity", 0, 255, this);
    opacity_->setAccessibleName(QStringLiteral("Opacity"));
    rotation_ = NamedSpinBox("edtRotation", -359, 359, this);
    position_ = new TPositionButtons(this);
    margins_ = new TMarginControls(this, "cbPercentage", QStringLiteral("Use %(&p)"), "cbunit",
                                   QStringLiteral("&Metric units"));

    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblName", QStringLiteral("&Name:"), name_, this), name_);
    form->addRow(BuddyLabel("lblText", QStringLiteral("Te&xt:"), text_, this), text_);
    form->addRow(BuddyLabel("lblMacro", QStringLiteral("&Macro:"), macro_, this), macro_);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(font_, 1);
    fontRow->addWidget(embed_);
    form->addRow(BuddyLabel("lblFont", QStringLiteral("&Font:"), font_, this), fontRow);
    sizeLabel_ = BuddyLabel("lblSize", QStringLiteral("&Size:"), size_, this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size_);
    sizeRow->addSpacing(12);
    sizeRow->addWidget(BuddyLabel("lblColor", QStringLiteral("&Color:"), colourButton_, this));
    sizeRow->addWidget(colourSwatch_);
    sizeRow->addWidget(colourButton_);
    sizeRow->addStretch();
    form->addRow(sizeLabel_, sizeRow);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    styleRow->addWidget(underline_);
    styleRow->addStretch();
    form->addRow(QString(), styleRow);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(layout_);
    layoutRow->addWidget(background_);
    layoutRow->addStretch();
    form->addRow(BuddyLabel("lblLayout", QStringLiteral("Layo&ut:"), layout_, this), layoutRow);
    auto* tileRow = new QHBoxLayout;
    tileRow->addWidget(tile_);
    tileXLabel_ = BuddyLabel("lblTileX", QStringLiteral("Off&X:"), tileX_, this);
    tileYLabel_ = BuddyLabel("lblTileY", QStringLiteral("Off&Y:"), tileY_, this);
    tileRow->addWidget(tileXLabel_);
    tileRow->addWidget(tileX_);
    tileRow->addWidget(tileYLabel_);
    tileRow->addWidget(tileY_);
    tileRow->addStretch();
    form->addRow(QString(), tileRow);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QStringLiteral("0%"), this));
    opacityRow->addWidget(opacity_, 1);
    opacityRow->addWidget(new QLabel(QStringLiteral("100%"), this));
    form->addRow(QStringLiteral("Opacity:"), opacityRow);
    form->addRow(BuddyLabel("lblRotation", QStringLiteral("Rotation:"), rotation_, this),
                 LeftAligned(rotation_, this));
    assemble(form, position_, margins_, "btnok", "btncancel");

    const auto read = [this] { changed(); };
    // A name change affects only whether OK is enabled, so it re-applies the rules and does not
    // redraw the preview.
    connect(name_, &QLineEdit::textChanged, this, [this] { applyRules(); });
    connect(text_, &QLineEdit::textChanged, this, [this] {
        if (ready_) previewTimer_->start();
    });
    // Appends the chosen placeholder text and goes back to "None", so the same macro can be picked
    // again and "None" itself adds nothing.
    connect(macro_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) text_->setText(text_->text() + macro_->itemText(index));
        macro_->setCurrentIndex(0);
    });
    connect(font_, &QComboBox::currentIndexChanged, this, read);
    connect(embed_, &QCheckBox::toggled, this, read);
    connect(size_, &QSpinBox::valueChanged, this, read);
    connect(colourButton_, &QToolButton::clicked, this, &TfrmTextSet::chooseColour);
    for (QCheckBox* box : {bold_, italic_, underline_, background_, tile_})
        connect(box, &QCheckBox::toggled, this, read);
    connect(layout_, &QComboBox::currentIndexChanged, this, read);
    connect(tileX_, &QDoubleSpinBox::valueChanged, this, read);
    connect(tileY_, &QDoubleSpinBox::valueChanged, this, read);
    connect(opacity_, &QSlider::valueChanged, this, read);
    connect(rotation_, &QSpinBox::valueChanged, this, read);
    connect(position_, &TPositionButtons::positionChanged, this, read);
    connect(margins_, &TMarginControls::marginsChanged, this, read);
    // A unit or percentage switch is stored in the item first, so refill() shows the gaps and
    // margins converted into the new mode.
    connect(margins_, &TMarginControls::modeChanged, this, [this] {
        if (!ready_) return;
        item().Unitofwm = margins_->unit();
        item().Percentage = margins_->percentage();
        refill();
    });
}

void TfrmTextSet::showColour(int colour) {
    colour_ = colour;
    // The swatch fills its background from the palette's Window colour because autoFillBackground
    // was set on it.
    QPalette palette = colourSwatch_->palette();
    palette.setColor(QPalette::Window, ColourOf(colour));
    colourSwatch_->setPalette(palette);
}

void TfrmTextSet::chooseColour() {
    // Without a chooser, or after a cancelled choice, the colour and the preview stay unchanged.
    if (!chooseColour_) return;
    const QColor chosen = chooseColour_(this, ColourOf(colour_));
    if (!chosen.isValid()) return;
    showColour(ValueOf(chosen));
    changed();
}

void TfrmTextSet::fillControls() {
    const TextWatermark& t = item();
    text_->setText(t.Text);
    macro_->setCurrentIndex(0);
    int fontIndex = -1;
    // A standard index is used only if the list is long enough to hold it; otherwise the font name
    // is matched ignoring case. If nothing matches, the combo shows no selection.
    if (t.StandardFont >= 0 && t.StandardFont < kStandardFontCount &&
        t.StandardFont < font_->count()) {
        fontIndex = t.StandardFont;
    } else {
        for (int i = 0; i < font_->count() && fontIndex < 0; ++i) {
            if (font_->itemText(i).compare(t.fontname, Qt::CaseInsensitive) == 0) fontIndex = i;
        }
    }
    font_->setCurrentIndex(fontIndex);
    embed_->setChecked(t.Embed);
    // The absolute value, as drawing takes it; a file may hold any integer.
    size_->setValue(static_cast<int>(
        std::clamp<long long>(std::llabs(static_cast<long long>(t.fontsize)), 1, kMaxFontSize)));
    showColour(t.fontcolor);
    bold_->setChecked(t.fontstyle & 1);
    italic_->setChecked(t.fontstyle & 2);
    underline_->setChecked(t.fontstyle & 4);
    layout_->setCurrentIndex(t.Layout == TWatermarkItem::wm_strech ? 1 : 0);
    background_->setChecked(t.IsBackground);
    tile_->setChecked(t.IsTile);
    // The gap spinners take their maximum and step from the same rules that drive the margin
    // controls, in the item's stored unit.
    const TSpinRules rules = SpinRules(t.Percentage, t.Unitofwm);
    ShowLength(tileX_, ShownInUnit(t.Tilew, t.Unitofwm), t.Unitofwm, rules.gapMaxX, rules.gapStep);
    ShowLength(tileY_, ShownInUnit(t.Tileh, t.Unitofwm), t.Unitofwm, rules.gapMaxY, rules.gapStep);
    opacity_->setValue(std::clamp(t.Opacity, 0, 255));
    // Values outside the spinner's range are clamped here, and readControls normalises the angle
    // again when it writes it back.
    rotation_->setValue(std::clamp(t.Rotation, -359, 359));
    position_->setPosition(t.Position);
    margins_->fill({t.marTop, t.marLeft, t.marRight, t.marBottom}, t.Percentage, t.Unitofwm);
}

void TfrmTextSet::readControls() {
    TextWatermark& t = item();
    t.Text = text_->text();
    const int fontIndex = font_->currentIndex();
    // A stored font the list does not hold is kept as it is.
    if (fontIndex >= 0) {
        t.fontname = font_->itemText(fontIndex);
        t.StandardFont = -1;
        for (int i = 0; i < kStandardFontCount && i < font_->count(); ++i) {
            if (font_->itemText(i).compare(t.fontname, Qt::CaseInsensitive) == 0) {
                t.StandardFont = i;
                break;
            }
        }
    }
    t.Embed = embed_->isChecked();
    t.fontsize = size_->value();
    t.fontcolor = colour_;
    // Bit 8 (strike-out) has no control, so it is carried over from the stored style.
    t.fontstyle = (t.fontstyle & 8) | (bold_->isChecked() ? 1 : 0) |
                  (italic_->isChecked() ? 2 : 0) | (underline_->isChecked() ? 4 : 0);
    t.Layout = layout_->currentIndex() == 1 ? TWatermarkItem::wm_strech : TWatermarkItem::wm_fit;
    t.IsBackground = background_->isChecked();
    t.IsTile = tile_->isChecked();
    // The gaps are converted with the margin controls' current unit, the same unit the spinners
    // show them in.
    t.Tilew = UnitToPoints(tileX_->value(), margins_->unit());
    t.Tileh = UnitToPoints(tileY_->value(), margins_->unit());
    t.Opacity = opacity_->value();
    t.Rotation = NormalizedAngle(rotation_->value());
    t.Position = position_->position();
    const TMargins m = margins_->read();
    t.marTop = m.top;
    t.marLeft = m.left;
    t.marRight = m.right;
    t.marBottom = m.bottom;
    t.Percentage = margins_->percentage();
    t.Unitofwm = margins_->unit();

    // Every read redraws the whole sample page, with the margin frame, and fits the result to the
    // preview control.
    QImage page = SamplePage(kTextPreviewPage);
    DrawTextPreview(page, t, true, 0, 0, measurer_);
    preview_->setPicture(ResampledPreview(page));
}

void TfrmTextSet::applyRules() {
    // In "Fit to margins" the size comes from the area, so the size spinner is disabled. Position
    // matters only for a fixed, untiled layout. Embedding applies only to fonts outside the
    // standard range.
    const bool fix = layout_->currentIndex() != 1;
    const bool tiled = tile_->isChecked();
    sizeLabel_->setEnabled(fix);
    size_->setEnabled(fix);
    for (QWidget* w : std::initializer_list<QWidget*>{tileXLabel_, tileX_, tileYLabel_, tileY_})
        w->setEnabled(tiled);
    position_->setEnabled(fix && !tiled);
    const int fontIndex = font_->currentIndex();
    embed_->setEnabled(fontIndex < 0 || fontIndex >= kStandardFontCount);
    ok_->setEnabled(!name_->text().isEmpty());
}

}  // namespace picadex
