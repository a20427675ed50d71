// The "Watermark" page: whether watermarks are applied, and the watermark list with its ticks,
// edited through the watermark dialogs and written to the list file after every change.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/settings_dialog/settings_tab.h"
#include "watermark/watermark_list.h"

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace picadex {

class TWatermarkDialog;

class TWatermarkTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TWatermarkTab(QWidget* parent = nullptr);
    ~TWatermarkTab() override;

    // The switch, and the list of the user's data folder (unless a folder was opened before).
    void load(const TEditedSettings& settings) override;
    // The switch; with watermarks applied, the ticks are written too.
    void save(TEditedSettings& settings) const override;

    // Reads the list and its ticks from `dataFolder`, seeding the list file from the first of
    // `shippedFolders` that has one.
    void openFolder(const QString& dataFolder, const QStringList& shippedFolders);

    // How the watermark dialogs are run (they are modal); exec() unless replaced.
    using TDialogRunner = std::function<int(QDialog& dialog)>;
    void setDialogRunner(TDialogRunner runner) { runDialog_ = std::move(runner); }
    // Where messages go, for this page and its dialogs; a message box unless replaced.
    using TWarningHandler = std::function<void(QWidget* parent, const QString& message)>;
    void setWarningHandler(TWarningHandler handler) { warn_ = std::move(handler); }

    // The commands of the page's buttons; each writes the list file when it changed the list.
    bool addEntry(TWatermarkKind kind);
    bool editSelected();
    void deleteSelected();
    void moveSelected(int step);

    const TWatermarkList& list() const { return list_; }
    QTreeWidget* view() const { return view_; }
    // The tick of every row, in list order.
    std::vector<bool> ticks() const;
    // True when the file could not be read whole and is therefore left alone.
    bool readOnly() const { return readOnly_; }
    const QString& listPath() const { return listPath_; }
    const QString& checkStatusPath() const { return statusPath_; }

  protected:
    // The Delete key on the list deletes the selected rows.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void fillView();
    void setRow(int row);
    void updateButtons();
    bool writeList();
    bool writeTicks() const;
    std::unique_ptr<TWatermarkDialog> dialogFor(TWatermarkKind kind);
    int selectedRow() const;

    QCheckBox* apply_;
    QTreeWidget* view_;
    QLabel* notice_;
    QPushButton* addText_;
    QPushButton* addImage_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* up_;
    QPushButton* down_;

    TWatermarkList list_;
    QString dataFolder_, listPath_, statusPath_, fontListPath_;
    bool opened_ = false;
    bool readOnly_ = false;
    bool unreadable_ = false;  // not even the ticks line up with anything
    // The file's entries that could not be read: where they stood and their ticks, kept so the
    // ticks of the others still line up.
    std::vector<int> skippedPositions_;
    std::vector<bool> skippedTicks_;
    TDialogRunner runDialog_;
    TWarningHandler warn_;
    QWidget* messageParent_;  // this page, also for messages of const members
};

}  // namespace picadex
