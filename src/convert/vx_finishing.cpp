#include "convert/vx_finishing.h"

#include <QFile>
#include <algorithm>

#include "convert/vx_macro.h"
#include "pdf/vellix.h"

namespace picadex {

int TVXProperties::Apply(pdf::TVellix& engine, const TVXMacro* macro) const {
    auto text = [&](const QString& value) {
        return (macro ? macro->Expand(value) : value).toStdString();
    };
    engine.SetInformation(1, text(Author));
    engine.SetInformation(2, text(Title));
    engine.SetInformation(3, text(Subject));
    engine.SetInformation(4, text(Keywords));
    engine.SetInformation(6, text(Producer));
    engine.SetInformation(5, text(Creator));
    return 1;
}

void TVXProperties::LoadFromDocument(pdf::TVellix& engine) {
    auto read = [&](int key) { return QString::fromStdString(engine.GetInformation(key)); };
    Author = read(1);
    Title = read(2);
    Subject = read(3);
    Keywords = read(4);
    Creator = read(5);
    Producer = read(6);
}

int TmVXLayout::ZoomValue(int zoomIndex) {
    static constexpr int kZoom[] = {0, -1, -2, 1600, 800, 400, 200, 150, 100, 75, 50, 25};
    return zoomIndex >= 0 && zoomIndex < 12 ? kZoom[zoomIndex] : 0;
}

bool TmVXLayout::Apply(pdf::TVellix& engine) const {
    // A page below 1 counts as 1 so the chosen zoom is not lost; one past the end is the last.
    const int page = std::clamp(openPage, 1, std::max(1, engine.PageCount()));
    const int selected = engine.SelectedPage();
    engine.SetOpenActionDestination(page, ZoomValue(zoomIndex));
    engine.SelectPage(selected);
    engine.SetViewerPreferences(1, hideToolBar ? 1 : 0);
    engine.SetViewerPreferences(2, hideMenuBar ? 1 : 0);
    engine.SetViewerPreferences(3, hideWindowControls ? 1 : 0);
    engine.SetViewerPreferences(4, fitWindow ? 1 : 0);
    engine.SetViewerPreferences(5, centerWindow ? 1 : 0);
    if (fullScreen) {
        engine.SetPageMode(3);
        engine.SetViewerPreferences(7, std::clamp(pageMode, 0, 2));
    } else {
        engine.SetPageMode(pageMode);
    }
    return true;
}

TVXPlugin::TOpenResult TVXPlugin::OpenPdf(pdf::TVellix& engine, const QString& file,
                                          const QString& password) {
    if (engine.LoadFromFile(QFile::encodeName(file).toStdString(), password.toStdString()) != 1) {
        const int why = engine.LastLoadResult();
        return why == PasswordNotAccepted || why == CannotDecrypt || why == OutOfMemory
                   ? static_cast<TOpenResult>(why)
                   : CannotLoad;
    }
    if (!engine.Encrypted()) return Opened;
    return engine.Unencrypt() == 1 ? Opened : CannotDecrypt;
}

}  // namespace picadex
