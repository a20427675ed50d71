/*
 * Applies finishing settings to a TVellix engine and opens existing PDFs. TVXProperties writes or
 * reads the six information entries. TmVXLayout sets the open action, viewer preferences and page
 * mode, then restores the page that was selected. OpenPdf loads a file, checks the password and
 * removes protection, and OpenResultText turns its result into a message.
 */
#include "convert/vx_finishing.h"

#include <QFile>
#include <algorithm>

#include "convert/vx_macro.h"
#include "pdf/security_password.h"
#include "pdf/vellix.h"

namespace picadex {

int TVXProperties::Apply(pdf::TVellix& engine, const TVXMacro* macro) const {
    // A failed write clears done, but the remaining entries are still tried.
    int done = 1;
    auto write = [&](int key, const QString& value) {
        const std::string text = (macro ? macro->Expand(value) : value).toStdString();
        // An empty value keeps what the document has (an existing PDF's own title, say).
        if (!text.empty() && engine.SetInformation(key, text) != 1) done = 0;
    };
    write(1, Author);
    write(2, Title);
    write(3, Subject);
    write(4, Keywords);
    // Keys: 1 Author, 2 Title, 3 Subject, 4 Keywords, 5 Creator, 6 Producer, the same numbers
    // LoadFromDocument reads.
    write(6, Producer);
    write(5, Creator);
    return done;
}

void TVXProperties::LoadFromDocument(pdf::TVellix& engine) {
    // Every field is overwritten, with an empty string when the document has no such entry.
    auto read = [&](int key) { return QString::fromStdString(engine.GetInformation(key)); };
    Author = read(1);
    Title = read(2);
    Subject = read(3);
    Keywords = read(4);
    Creator = read(5);
    Producer = read(6);
}

int TmVXLayout::ZoomValue(int zoomIndex) {
    // Index 8 gives 100 percent; an index outside 0..11 gives 0 (keep).
    static constexpr int kZoom[] = {0, -1, -2, 1600, 800, 400, 200, 150, 100, 75, 50, 25};
    return zoomIndex >= 0 && zoomIndex < 12 ? kZoom[zoomIndex] : 0;
}

bool TmVXLayout::Apply(pdf::TVellix& engine) const {
    // A page below 1 counts as 1 so the chosen zoom is not lost; one past the end is the last.
    const int page = std::clamp(openPage, 1, std::max(1, engine.PageCount()));
    // The selected page is read before the open action is set and selected again afterwards.
    const int selected = engine.SelectedPage();
    // Each later call comes before "&& done", so it still runs after an earlier failure.
    bool done = engine.SetOpenActionDestination(page, ZoomValue(zoomIndex)) == 1;
    done = engine.SelectPage(selected) == 1 && done;
    done = engine.SetViewerPreferences(1, hideToolBar ? 1 : 0) == 1 && done;
    done = engine.SetViewerPreferences(2, hideMenuBar ? 1 : 0) == 1 && done;
    done = engine.SetViewerPreferences(3, hideWindowControls ? 1 : 0) == 1 && done;
    done = engine.SetViewerPreferences(4, fitWindow ? 1 : 0) == 1 && done;
    done = engine.SetViewerPreferences(5, centerWindow ? 1 : 0) == 1 && done;
    // In full screen, the page mode becomes 3 and the chosen panel mode, held to 0..2, goes to
    // preference 7 instead.
    if (fullScreen) {
        done = engine.SetPageMode(3) == 1 && done;
        done = engine.SetViewerPreferences(7, std::clamp(pageMode, 0, 2)) == 1 && done;
    } else {
        done = engine.SetPageMode(pageMode) == 1 && done;
    }
    return done;
}

TVXPlugin::TOpenResult TVXPlugin::OpenPdf(pdf::TVellix& engine, const QString& file,
                                          const QString& password) {
    pdf::SecretString secret(password.toStdString());
    if (engine.LoadFromFile(QFile::encodeName(file).toStdString(), secret.bytes()) != 1) {
        // Only results 2, 3 and 4 pass through as they are; any other failure becomes CannotLoad.
        const int why = engine.LastLoadResult();
        return why == PasswordNotAccepted || why == CannotDecrypt || why == OutOfMemory
                   ? static_cast<TOpenResult>(why)
                   : CannotLoad;
    }
    // The load offers the empty password first; the caller's must open the file as well.
    if (engine.SetPassword(secret.bytes()) == 0) return PasswordNotAccepted;
    // Only an encrypted document needs Unencrypt, and its failure reports CannotDecrypt.
    if (!engine.Encrypted()) return Opened;
    return engine.Unencrypt() == 1 ? Opened : CannotDecrypt;
}

QString OpenResultText(const QString& file, TVXPlugin::TOpenResult result) {
    // CannotLoad, and any value outside the enum, falls through to the general message.
    switch (result) {
        case TVXPlugin::Opened:
            return {};
        case TVXPlugin::PasswordNotAccepted:
            return QStringLiteral("%1: the password was not accepted").arg(file);
        case TVXPlugin::CannotDecrypt:
            return QStringLiteral("%1: its encryption is not supported").arg(file);
        case TVXPlugin::OutOfMemory:
            return QStringLiteral("%1: there was not enough memory to read it").arg(file);
        case TVXPlugin::CannotLoad:
            break;
    }
    return QStringLiteral("%1: it cannot be read as a PDF").arg(file);
}

}  // namespace picadex
