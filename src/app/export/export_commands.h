// The main window's export commands: "E&xport to Image(s)" (also "E&xtract Image" in the
// thumbnails' menu) and "Build To Mutiple-Tiff".
#pragma once

#include <QObject>

namespace picadex {

class IDialogService;
class TAppFolders;
class TSettingsSession;
class TfrmMain;

class TExportCommands : public QObject {
    Q_OBJECT

  public:
    TExportCommands(TfrmMain& window, TSettingsSession& settings, TAppFolders& folders,
                    IDialogService& dialogs);

    void actExportImageExecute();
    void actBuildMutiTiffExecute();
    bool running() const { return running_; }

  private:
    TfrmMain& window_;
    TSettingsSession& settings_;
    TAppFolders& folders_;
    IDialogService& dialogs_;
    bool running_ = false;
};

}  // namespace picadex
