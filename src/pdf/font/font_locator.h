// Finding the file of an installed font family and style through fontconfig.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

struct LocatedFace {
    bool found = false;
    std::string path;
    int index = 0;       // face index inside the file
    std::string family;  // the family fontconfig chose, which may differ from the one asked for
};

// The best installed outline font (TrueType or OpenType) for the family and style; `language`
// (such as "ru", empty for any) prefers faces that cover that script.
LocatedFace LocateFace(std::string_view family, bool bold, bool italic, std::string_view language);

}  // namespace pdf
