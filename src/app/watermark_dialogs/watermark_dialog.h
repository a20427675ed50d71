// What the text and image watermark dialogs share: the entry they edit on a private copy, the
// name checks of OK, the warnings, and the framed preview picture.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QDialogButtonBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace picadex {

class TMarginControls;
class TWatermarkItem;
class TWatermarkList;
struct TWaterMark;

// The preview picture in its frame: a coloured surround and a shadow behind the page.
class TPreviewFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TPreviewFrame(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

class TWatermarkDialog : public QDialog {
    Q_OBJECT

  public:
    using TWarningHandler = std::function<void(QWidget* dialog, const QString& message)>;

    // The entry to edit (it must outlive the dialog), whether it is being added, and the list
    // whose names it must not take. Fills the controls from a copy of the entry's item.
    void setEntry(TWaterMark* entry, bool adding, const TWatermarkList* names);
    void setWarningHandler(TWarningHandler handler) { warn_ = std::move(handler); }

    // The item as the controls have it now.
    const TWatermarkItem* workingCopy() const { return copy_.get(); }
    QLineEdit* nameField() const { return name_; }
    TPreviewFrame* preview() const { return preview_; }

  public slots:
    // Checks the name (and what the kind needs); writes the name and the copy into the entry
    // only when all is well, else warns and stays open.
    void accept() override;

  protected:
    TWatermarkDialog(const char* objectName, QWidget* parent);

    // Kind-specific: the header label, the language strings of the captions, the item made.
    virtual QLabel* headerLabel() const = 0;
    virtual int addingCaption() const = 0;   // also the header when adding
    virtual int addingName() const = 0;      // the default name of a new entry
    virtual int editingCaption() const = 0;  // header and caption when editing
    // Fills every control from the copy; the ready flag is off meanwhile.
    virtual void fillControls() = 0;
    // Writes every control into the copy and draws the preview.
    virtual void readControls() = 0;
    // A reason OK cannot go on before the name is checked; empty when there is none.
    virtual QString missingContent() const { return {}; }
    virtual void applyRules() {}

    // Lays the dialog out: the header, the form and the placement controls beside the preview,
    // the buttons below (their object names differ between the two dialogs).
    void assemble(QLayout* form, QWidget* position, TMarginControls* margins, const char* okName,
                  const char* cancelName);

    // Reads the controls when the dialog is ready (change handlers call this).
    void changed();
    void warn(const QString& message);
    void refill();

    QLineEdit* name_ = nullptr;
    TPreviewFrame* preview_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::unique_ptr<TWatermarkItem> copy_;
    bool ready_ = false;

  private:
    TWaterMark* entry_ = nullptr;
    bool adding_ = false;
    const TWatermarkList* names_ = nullptr;
    TWarningHandler warn_;
};

}  // namespace picadex
