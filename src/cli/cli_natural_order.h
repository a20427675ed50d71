// Natural order of file names ("img2" before "img10"), the same in every locale.
#pragma once

#include <QString>

namespace picadex::cli {

// Runs of digits compare by their value, other characters without regard to case first, then
// with it; ties keep a total order, so sorting is stable across runs.
bool NaturalLess(const QString& a, const QString& b);

}  // namespace picadex::cli
