// What the top tool bar shows: the output profile, the layout picture and the build commands.
#pragma once

#include <QIcon>
#include <QString>

namespace picadex {

// "High Quality Output" and the three small-file profiles; an unknown value shows profile 0.
QString OutputProfileText(int outputType);

// The picture of the page layout: 0 when the page takes each image's size, else by the number
// of images a page and their order (1 across, 0 down): 2 -> 1/2, 3 -> 3/4, 4 -> 5/6, 6 -> 7/8,
// 9 -> 9/10, 16 -> 11/12, custom grid -> 13, one a page -> 14.
int LayoutPictureIndex(bool pageFromImageSize, int layoutPageNum, int ordering);
inline constexpr int kLayoutPictureCount = 15;
// Draws layout picture `index` (0..14).
QIcon LayoutPicture(int index);

inline constexpr int kBuildCommandCount = 8;
inline constexpr int kFtpBuildCommand = 7;
// The captions of the eight build commands, 0 "Build to One PDF" ... 7 FTP.
QString BuildCommandCaption(int command);
// The object name of build command `command`'s action ("actBuildPdf" ...).
const char* BuildCommandObjectName(int command);
// A stored command number outside 0..7 counts as 0.
int NormalisedBuildCommand(int stored);
// Whether build command `command` can run in this version (each of the eight can).
bool IsBuildCommandAvailable(int command);
// The command the main build button carries for a stored number: an unknown number or a
// command that cannot run yet gives 0.
int ButtonBuildCommand(int stored);
// The icon of build command `command`.
QIcon BuildCommandIcon(int command);

// The program's own icon (the installed SVG, drawn again for the window).
QIcon ProgramIcon();

}  // namespace picadex
