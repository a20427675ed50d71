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
    // one is given; an empty entry leaves the document's own value. Returns 1, or 0 when an
    // entry could not be written.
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
    // False when the engine refused one of the settings.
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
    // Loads `file` into the engine, checks `password` against it (when the file is protected)
    // and removes its protection.
    static TOpenResult OpenPdf(pdf::TVellix& engine, const QString& file, const QString& password);
};

// "FILE: the password was not accepted" and the like, for a result other than Opened.
QString OpenResultText(const QString& file, TVXPlugin::TOpenResult result);

}  // namespace picadex
