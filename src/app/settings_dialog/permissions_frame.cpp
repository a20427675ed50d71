/*
 * Builds a widget holding the security controls: encryption on or off and its level, an open
 * password, and a permissions password with print, change, copy and text-access choices, next to a
 * seven-row summary of icons. Every toggle, edit or list change runs applyRules. It enables or
 * disables the dependent controls, shows a "Need password" warning under a ticked box whose edit
 * is empty, and forces text access on while copying is ticked. It then snapshots the controls into
 * working_ through read, redraws the summary from that snapshot and emits changed. fill loads a
 * choice with signals blocked and filling_ set, so the rules run once at the end rather than once
 * per control. userTextAccess_ keeps the user's own text-access tick so it can come back after
 * copying is switched off.
 */
#include "app/settings_dialog/permissions_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings_dialog/status_icons.h"

namespace picadex {

namespace {

QString Allowed() {
    return QStringLiteral("Allowed");
}
// refreshSummary compares row text against this exact string to pick the "no" icon, so it must
// stay distinct from both "Allowed" and "Fully Allowed".
QString NotAllowed() {
    return QStringLiteral("Not Allowed");
}

// Red "Need password" with its icon, hidden until a ticked box has no password.
QWidget* NeedPasswordWarning(const QString& name, QWidget* parent) {
    auto* warning = new QWidget(parent);
    warning->setObjectName(name);
    auto* layout = new QHBoxLayout(warning);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(warning);
    icon->setPixmap(WarningIcon(16));
    auto* text = new QLabel(QStringLiteral("Need password"), warning);
    // The label's object name is derived from the panel's, so "pnlOpenNeedPassword" gives
    // "pnlOpenNeedPasswordText".
    text->setObjectName(name + QStringLiteral("Text"));
    QPalette palette = text->palette();
    // Only this label's own palette is changed, so the red touches the warning text and nothing
    // else in the group.
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    text->setPalette(palette);
    layout->addWidget(icon);
    layout->addWidget(text);
    layout->addStretch();
    // The warning starts hidden; from here on, applyRules alone decides whether it shows.
    warning->hide();
    return warning;
}

QLineEdit* PasswordEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Password echo mode masks the typed characters; read still returns the real text.
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QCheckBox* Box(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

// Builds the controls, wires every control that can change the rules to applyRules, then runs the
// rules once. Enablement, warnings, working_ and the summary therefore match the starting state
// even before fill is called.
TFrmOptions::TFrmOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmOptions1"));
    buildControls();

    // Each of these feeds an enable state, a warning or the summary, so any change reruns all the
    // rules.
    for (QCheckBox* box : {addSecurity_, openPasswordBox_, permitPasswordBox_, copy_}) {
        connect(box, &QCheckBox::toggled, this, &TFrmOptions::applyRules);
    }
    for (QLineEdit* edit : {openPassword_, permitPassword_}) {
        connect(edit, &QLineEdit::textChanged, this, &TFrmOptions::applyRules);
    }
    for (QComboBox* list : {print_, changes_, level_}) {
        connect(list, &QComboBox::currentIndexChanged, this, &TFrmOptions::applyRules);
    }
    // Only a click is the user's own choice; the copy rule sets the box without one.
    connect(textAccess_, &QCheckBox::clicked, this, [this](bool checked) {
        userTextAccess_ = checked;
        applyRules();
    });
    // With nothing ticked yet, this first run disables the password boxes and the level, and every
    // summary row follows what summaryText gives for the default state.
    applyRules();
}

void TFrmOptions::buildControls() {
    addSecurity_ = Box(QStringLiteral("chkAddSecurity"), QStringLiteral("&Add Security"), this);
    levelLabel_ = new QLabel(QStringLiteral("Encryption le&vel:"), this);
    levelLabel_->setObjectName(QStringLiteral("lblEncryptionLevel"));
    level_ = new QComboBox(this);
    level_->setObjectName(QStringLiteral("cbEncryptionLevel"));
    // Item order is the level number minus one: fill and read convert with an offset of one. Index
    // 0 is level 1, RC4 40-bit, which applyRules tests before it lets text access be withheld.
    level_->addItems({QStringLiteral("RC4 40-bit"), QStringLiteral("RC4 128-bit"),
                      QStringLiteral("AES 128-bit"), QStringLiteral("AES 256-bit")});
    level_->setToolTip(
        QStringLiteral("AES 256-bit suits every current reader and passwords in any script. "
                       "The RC4 levels are for very old readers only: RC4 is broken, and its "
                       "passwords (like those of AES 128-bit) hold only Latin characters."));
    levelLabel_->setBuddy(level_);

    auto* openGroup = new QGroupBox(QStringLiteral("Document Open"), this);
    openGroup->setObjectName(QStringLiteral("gbDocumentOpen"));
    openPasswordBox_ = Box(QStringLiteral("chkOpenPassword"),
                           QStringLiteral("Re&quire a password to open the document"), openGroup);
    openPasswordLabel_ = new QLabel(QStringLiteral("&Document Open Password"), openGroup);
    openPasswordLabel_->setObjectName(QStringLiteral("lblOpenPassword"));
    openPassword_ = PasswordEdit(QStringLiteral("edtOpenPassword"), openGroup);
    openPasswordLabel_->setBuddy(openPassword_);
    openWarning_ = NeedPasswordWarning(QStringLiteral("pnlOpenNeedPassword"), openGroup);
    auto* openForm = new QFormLayout;
    openForm->addRow(openPasswordLabel_, openPassword_);
    // An empty label places the warning in the field column, directly under the password edit.
    openForm->addRow(QString(), openWarning_);
    auto* openLayout = new QVBoxLayout(openGroup);
    openLayout->addWidget(openPasswordBox_);
    openLayout->addLayout(openForm);

    auto* permitGroup = new QGroupBox(QStringLiteral("Permissions"), this);
    permitGroup->setObjectName(QStringLiteral("gbPermissions"));
    permitPasswordBox_ =
        Box(QStringLiteral("chkPermitPassword"),
            QStringLiteral("&Use a password to restrict permissions"), permitGroup);
    permitPasswordLabel_ = new QLabel(QStringLiteral("Permissions Pass&word:"), permitGroup);
    permitPasswordLabel_->setObjectName(QStringLiteral("lblPermitPassword"));
    permitPassword_ = PasswordEdit(QStringLiteral("edtPermitPassword"), permitGroup);
    permitPasswordLabel_->setBuddy(permitPassword_);
    permitWarning_ = NeedPasswordWarning(QStringLiteral("pnlPermitNeedPassword"), permitGroup);
    printLabel_ = new QLabel(QStringLiteral("Print A&llowed:"), permitGroup);
    printLabel_->setObjectName(QStringLiteral("lblPrintAllowed"));
    print_ = new QComboBox(permitGroup);
    print_->setObjectName(QStringLiteral("cbPrintAllowed"));
    // The index is stored as printLevel unchanged; summaryText reads 0 as none and 1 as the
    // low-resolution entry.
    print_->addItems({QStringLiteral("None"), QStringLiteral("Low Resolution (150 dpi)"),
                      QStringLiteral("High Resolution")});
    printLabel_->setBuddy(print_);
    changesLabel_ = new QLabel(QStringLiteral("Chan&ges Allowed:"), permitGroup);
    changesLabel_->setObjectName(QStringLiteral("lblChangesAllowed"));
    changes_ = new QComboBox(permitGroup);
    changes_->setObjectName(QStringLiteral("cbChangesAllowed"));
    // The index is converted to and from bit flags by ChangeListBits and ChangeListIndex, so the
    // order of these items and those mappings go together.
    changes_->addItems(
        {QStringLiteral("None"), QStringLiteral("Inserting, Deleting and rotating pages"),
         QStringLiteral("Filling in form fields and signing existing signature fields"),
         QStringLiteral("Commenting, filling in form fields and signing existing signature fields"),
         QStringLiteral("Any except extracting pages")});
    changesLabel_->setBuddy(changes_);
    copy_ =
        Box(QStringLiteral("chkCopy"), QStringLiteral("&Enable copying of content"), permitGroup);
    textAccess_ = Box(
        QStringLiteral("chkTextAccess"),
        QStringLiteral("E&nable text access for screen reader devices for the visually impaired"),
        permitGroup);
    auto* permitForm = new QFormLayout;
    permitForm->addRow(permitPasswordLabel_, permitPassword_);
    permitForm->addRow(QString(), permitWarning_);
    permitForm->addRow(printLabel_, print_);
    permitForm->addRow(changesLabel_, changes_);
    auto* permitLayout = new QVBoxLayout(permitGroup);
    permitLayout->addWidget(permitPasswordBox_);
    permitLayout->addLayout(permitForm);
    permitLayout->addWidget(copy_);
    permitLayout->addWidget(textAccess_);

    auto* summary = new QGroupBox(QStringLiteral("Options"), this);
    summary->setObjectName(QStringLiteral("gbSummary"));
    auto* summaryGrid = new QGridLayout(summary);
    // The order must match TPermissionRow, because row i's icon is drawn from summaryText(i).
    const std::array<QString, kSummaryRows> captions{
        QStringLiteral("Printing"),
        QStringLiteral("Changing the Document"),
        QStringLiteral("Allow Content Copying or Extraction"),
        QStringLiteral("Authoring Comments and Form Fields"),
        QStringLiteral("Allow Form Field Fill-in or Signing"),
        QStringLiteral("Content Accessibility Enabled"),
        QStringLiteral("Document Assembly")};
    for (int row = 0; row < kSummaryRows; ++row) {
        auto* caption = new QLabel(captions[static_cast<std::size_t>(row)], summary);
        caption->setObjectName(QStringLiteral("lblSummary%1").arg(row));
        auto* icon = new QLabel(summary);
        icon->setObjectName(QStringLiteral("imgSummary%1").arg(row));
        icon->setFixedSize(16, 16);
        // Only the icons are kept, for refreshSummary to redraw; the captions never change after
        // this.
        summaryIcons_[static_cast<std::size_t>(row)] = icon;
        summaryGrid->addWidget(icon, row, 0);
        summaryGrid->addWidget(caption, row, 1);
    }
    summaryGrid->setColumnStretch(1, 1);
    // A stretching row after the last one keeps the seven rows packed at the top of the box.
    summaryGrid->setRowStretch(kSummaryRows, 1);

    // The edits of both groups start at one line.
    int labelWidth = 0;
    // Two passes: first the widest size hint (for example 120 and 140 px give 140), then that
    // width as every label's minimum. The two groups have separate form layouts that would
    // otherwise size their label columns independently.
    for (QLabel* label : {openPasswordLabel_, permitPasswordLabel_, printLabel_, changesLabel_}) {
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    }
    for (QLabel* label : {openPasswordLabel_, permitPasswordLabel_, printLabel_, changesLabel_}) {
        label->setMinimumWidth(labelWidth);
    }

    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(levelLabel_);
    levelRow->addWidget(level_);
    levelRow->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(addSecurity_);
    left->addLayout(levelRow);
    left->addWidget(openGroup);
    left->addWidget(permitGroup);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
    // The summary keeps its natural width, pinned to the top, while the left column takes the
    // extra space through stretch factor 1.
    layout->addWidget(summary, 0, Qt::AlignTop);
}

void TFrmOptions::fill(const TSecurityChoice& choice) {
    // A guard that makes applyRules return at once if it is reached while the controls are only
    // partly set.
    filling_ = true;
    {
        // Signals are held for every wired control until the closing brace, so nothing reacts to
        // the intermediate states.
        const QSignalBlocker b1(addSecurity_), b2(openPasswordBox_), b3(permitPasswordBox_),
            b4(copy_), b5(textAccess_), b6(openPassword_), b7(permitPassword_), b8(print_),
            b9(changes_), b10(level_);
        // Re-enables the frame itself; the enable states of the child controls are set again by
        // applyRules at the end.
        setEnabled(true);
        addSecurity_->setChecked(choice.encrypt);
        openPasswordBox_->setChecked(choice.openPasswordRequired);
        openPassword_->setText(choice.openPassword);
        textAccess_->setChecked(choice.accessibility);
        permitPasswordBox_->setChecked(choice.permitPasswordRequired);
        permitPassword_->setText(choice.permitPassword);
        print_->setCurrentIndex(
            choice.printLevel >= 0 && choice.printLevel < print_->count() ? choice.printLevel : 0);
        changes_->setCurrentIndex(ChangeListIndex(choice.changeBits));
        copy_->setChecked(choice.canCopy);
        // Levels are 1-based: the value is clamped into 1..count, then one is subtracted. With
        // four items, 0 gives index 0, 4 gives 3 and 9 gives 3.
        level_->setCurrentIndex(std::clamp(choice.level, 1, level_->count()) - 1);
    }
    // Set after the blockers are released, so the restored tick is the one the copy rule falls
    // back to in applyRules.
    userTextAccess_ = choice.accessibility;
    filling_ = false;
    applyRules();
}

// Reads every control directly, whether it is enabled or not.
TSecurityChoice TFrmOptions::read() const {
    TSecurityChoice choice;
    choice.encrypt = addSecurity_->isChecked();
    choice.openPasswordRequired = openPasswordBox_->isChecked();
    choice.openPassword = openPassword_->text();
    choice.permitPasswordRequired = permitPasswordBox_->isChecked();
    choice.accessibility = textAccess_->isChecked();
    choice.permitPassword = permitPassword_->text();
    choice.printLevel = print_->currentIndex();
    choice.changeBits = ChangeListBits(changes_->currentIndex());
    choice.canCopy = copy_->isChecked();
    // Mirrors the copy rule in applyRules, so the result holds text access even if the box itself
    // were unticked.
    if (choice.canCopy) choice.accessibility = true;
    choice.level = level_->currentIndex() + 1;
    return choice;
}

// The single place where dependent controls, warnings, working_ and the summary are brought back
// into line after any change.
void TFrmOptions::applyRules() {
    if (filling_) return;
    const bool secure = addSecurity_->isChecked();
    openPasswordBox_->setEnabled(secure);
    permitPasswordBox_->setEnabled(secure);
    levelLabel_->setEnabled(secure);
    level_->setEnabled(secure);

    // A warning shows only with security on, its box ticked and its edit empty; the first typed
    // character hides it through textChanged.
    openWarning_->setVisible(secure && openPasswordBox_->isChecked() &&
                             openPassword_->text().isEmpty());
    permitWarning_->setVisible(secure && permitPasswordBox_->isChecked() &&
                               permitPassword_->text().isEmpty());

    // The password edits follow only their own box's tick, not addSecurity_; the boxes themselves
    // are disabled when security is off.
    const bool open = openPasswordBox_->isChecked();
    openPasswordLabel_->setEnabled(open);
    openPassword_->setEnabled(open);
    const bool permit = permitPasswordBox_->isChecked();
    // Print, changes and copy all sit under the permissions password box and are enabled only
    // while it is ticked.
    for (QWidget* w :
         std::initializer_list<QWidget*>{permitPasswordLabel_, permitPassword_, printLabel_, print_,
                                         changesLabel_, changes_, copy_}) {
        w->setEnabled(permit);
    }
    {
        // Signals of textAccess_ are held while this rule sets it, so no listener sees these
        // programmatic ticks as a change.
        const QSignalBlocker blocker(textAccess_);
        if (copy_->isChecked()) {
            // While copy is ticked, text access is forced on and locked. userTextAccess_ is left
            // untouched, so unticking copy restores the user's tick.
            textAccess_->setChecked(true);
            textAccess_->setEnabled(false);
        } else {
            textAccess_->setChecked(userTextAccess_);
            // 40-bit RC4 cannot withhold text access.
            textAccess_->setEnabled(permit && level_->currentIndex() != 0);
        }
    }

    // working_ is replaced as a whole on each run. The summary is drawn from it next, and changed
    // is emitted last, so listeners see both up to date.
    working_ = read();
    refreshSummary();
    emit changed();
}

QString TFrmOptions::summaryText(TPermissionRow row) const {
    // Whenever permissionsInForce is false, every row reads "Allowed".
    if (!working_.permissionsInForce()) return Allowed();
    auto flag = [](bool allowed) { return allowed ? Allowed() : NotAllowed(); };
    // What the level cannot restrict stays allowed, whatever the controls say.
    const bool all = working_.restrictsAll();
    switch (row) {
        case prPrinting:
            // printLevel 1 reads "Allowed" when restrictsAll holds and "Fully Allowed" when it
            // does not. Any other nonzero level reads "Fully Allowed", and 0 reads "Not Allowed".
            return working_.printLevel == 1 && all ? Allowed()
                   : working_.printLevel != 0      ? QStringLiteral("Fully Allowed")
                                                   : NotAllowed();
        case prChanging:
            return flag(working_.changeBits & kChangeDocumentBit);
        case prCopying:
            return flag(working_.canCopy);
        case prCommenting:
            return flag(working_.changeBits & kCommentBit);
        case prFormFilling:
            // When restrictsAll is false, the form-filling, accessibility and assembly rows read
            // "Allowed" whatever the controls hold.
            return flag(!all || (working_.changeBits & kFormFillBit));
        case prAccessibility:
            return flag(!all || working_.accessibility);
        case prAssembly:
            return flag(!all || (working_.changeBits & kAssemblyBit));
    }
    // Reached only for a value outside TPermissionRow.
    return NotAllowed();
}

void TFrmOptions::refreshSummary() {
    for (int row = 0; row < kSummaryRows; ++row) {
        const QString text = summaryText(static_cast<TPermissionRow>(row));
        QLabel* icon = summaryIcons_[static_cast<std::size_t>(row)];
        // Only the exact "Not Allowed" text picks NoIcon; "Allowed" and "Fully Allowed" both get
        // YesIcon.
        icon->setPixmap(text == NotAllowed() ? NoIcon(16) : YesIcon(16));
        // The icon alone is shown; its text serves tool tips and screen readers.
        icon->setToolTip(text);
        icon->setAccessibleName(text);
    }
}

QLineEdit* TFrmOptions::missingPassword() const {
    // With security off, neither password counts as missing, whatever the boxes say.
    if (!addSecurity_->isChecked()) return nullptr;
    // The open password is checked first, so when both are empty the open edit is the one
    // returned.
    if (openPasswordBox_->isChecked() && openPassword_->text().isEmpty()) return openPassword_;
    if (permitPasswordBox_->isChecked() && permitPassword_->text().isEmpty()) {
        return permitPassword_;
    }
    return nullptr;
}

}  // namespace picadex
