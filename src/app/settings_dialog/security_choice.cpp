/*
 * Maps between the allowed-changes permission bits and the list entry index, using kChangeListBits
 * for each entry's bits.
 */
#include "app/settings_dialog/security_choice.h"

namespace picadex {

// The widest entry's bit is tested first: bits 6 (comment and form fill) give 3.
int ChangeListIndex(int bits) {
    if (bits & kChangeDocumentBit) return 4;
    if (bits & kCommentBit) return 3;
    if (bits & kFormFillBit) return 2;
    if (bits & kAssemblyBit) return 1;
    return 0;
}

int ChangeListBits(int index) {
    if (index < 0 || index >= static_cast<int>(kChangeListBits.size())) return 0;
    return kChangeListBits[static_cast<std::size_t>(index)];
}

}  // namespace picadex
