// The program's help: the README's part on the desktop program, shown in the web browser.
#pragma once

#include <QString>

namespace picadex {

// The README that belongs to the program in `programFolder`: beside it in the build folder, or
// installed under ../share/picadex/doc; empty when there is none.
QString FindReadme(const QString& programFolder);

// The README's "desktop program" section, from its heading to the next heading of the same
// level, as HTML. Empty when the README has no such section.
QString DesktopHelpHtml(const QString& markdown, const QString& readmeFolder);

// Writes that section as "desktop-program.html" into `folder` (created when missing) and returns
// the page's path; empty with `error` set when the README cannot be read or the page written.
QString WriteDesktopHelpPage(const QString& readme, const QString& folder, QString* error);

}  // namespace picadex
