// Small drawn icons of the settings dialog: allowed, not allowed and warning marks.
#pragma once

#include <QPixmap>

namespace picadex {

// A green tick in a disc.
QPixmap YesIcon(int size = 16);
// A red cross in a disc.
QPixmap NoIcon(int size = 16);
// An exclamation mark in an amber triangle.
QPixmap WarningIcon(int size = 16);

}  // namespace picadex
