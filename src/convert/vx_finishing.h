// The helpers every finished document goes through: its information, its viewer layout and
// open action, and opening an existing (possibly protected) PDF.
#pragma once

#include <QString>

namespace pdf {
class TVellix;
}

namespace picadex {

class TVXMacro;

class TVXProperties {
  public:
    QString Title, Subject, Author, Keywords, Creator, Producer;

    // Writes the six entries into the selected document, each expanded with `macro` first when
    // one is given. Returns 1.
    int Apply(pdf::TVellix& engine, const TVXMacro* macro = nullptr) const;
    void LoadFromDocument(pdf::TVellix& engine);
};

class TmVXLayout {
  public:
    int pageMode = 0;   // 0 page only, 1 bookmark panel, 2 thumbnail panel
    int zoomIndex = 0;  // 0..11, see ZoomValue
    int openPage = 1;
    bool fitWindow = false, centerWindow = false, fullScreen = false;
    bool hideMenuBar = false, hideToolBar = false, hideWindowControls = false;

    // The open-action zoom of a zoom index: 0 keep, -1 fit page, -2 fit width, else percent.
    static int ZoomValue(int zoomIndex);
    bool Apply(pdf::TVellix& engine) const;
};

class TVXPlugin {
  public:
    enum TOpenResult {
        Opened = 0,
        CannotLoad = 1,
        PasswordNotAccepted = 2,
        CannotDecrypt = 3,
        OutOfMemory = 4
    };
    // Loads `file` into the engine and removes its protection with `password`.
    static TOpenResult OpenPdf(pdf::TVellix& engine, const QString& file, const QString& password);
};

}  // namespace picadex
