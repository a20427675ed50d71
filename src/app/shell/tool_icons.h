// The icons of the main window's commands: the desktop theme's when it has one, else drawn here,
// so the window looks complete on a desktop without an icon theme.
#pragma once

#include <QIcon>

namespace picadex {

enum class TToolIcon {
    AddImage,
    AddDirectory,
    Remove,
    Clear,
    Setting,
    Help,
    Prior,
    Next,
    ZoomIn,
    ZoomOut,
    ActualSize,
    BestFit,
    FlipHorizontal,
    FlipVertical,
    RotateClockwise,
    RotateCounterClockwise,
    Rotate,
    Crop,
    Deskew,
    ContrastUp,
    ContrastDown,
    BrightnessUp,
    BrightnessDown,
    Sharpen,
    Effects,
    Reload,
    Scan,
};

// The theme's icon of that name, else the drawn one.
QIcon ToolIcon(TToolIcon kind);
// Always the drawn icon.
QIcon DrawnToolIcon(TToolIcon kind);

}  // namespace picadex
