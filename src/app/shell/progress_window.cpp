/*
 * A small tool window that stays on top, shows one line of status text and lets the user ask a
 * long task to stop. Callers show it with start, update it with setText and poll stopRequested.
 * The Stop button, or a press anywhere on the window, sets the flag, hides the window and emits
 * stopClicked.
 */
#include "app/shell/progress_window.h"

#include "app/lang/form_localiser.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace picadex {

TfrmAddDirProgressing::TfrmAddDirProgressing(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmAddDirProgressing"));
    setWindowTitle(QStringLiteral("Add directories to list"));
    setMinimumWidth(420);
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("FileName"));
    QFont bold = fileName_->font();
    bold.setBold(true);
    fileName_->setFont(bold);
    // Plain text makes file names containing markup characters appear literally.
    fileName_->setTextFormat(Qt::PlainText);
    fileName_->setWordWrap(true);
    stopButton_ = new QPushButton(QStringLiteral("&Stop"), this);
    stopButton_->setObjectName(QStringLiteral("btnStop"));
    connect(stopButton_, &QPushButton::clicked, this, &TfrmAddDirProgressing::requestStop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileName_);
    layout->addWidget(stopButton_, 0, Qt::AlignRight);
    LocaliseWindow(this);
}

void TfrmAddDirProgressing::start(const QString& caption) {
    setWindowTitle(caption);
    if (!isVisible()) {
        // The flag is cleared only when the window is newly shown, so a start while it is visible
        // does not cancel a pending stop.
        stop_ = false;
        // Over the middle of the window it reports on, not in a corner of the screen.
        adjustSize();
        // Centred on the owner's top-level window; with no parent, the platform chooses the
        // position.
        if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
}

void TfrmAddDirProgressing::setText(const QString& text) {
    fileName_->setText(text);
}

QString TfrmAddDirProgressing::text() const {
    return fileName_->text();
}

void TfrmAddDirProgressing::requestStop() {
    stop_ = true;
    hide();
    emit stopClicked();
}

void TfrmAddDirProgressing::mousePressEvent(QMouseEvent*) {
    // Any press on the window body counts as Stop.
    requestStop();
}

}  // namespace picadex
