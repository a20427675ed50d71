// The security choices the permissions frame edits, and how the changes list maps to permission
// bits.
#pragma once

#include <QString>

#include <array>

namespace picadex {

// Permission bits of the allowed changes.
inline constexpr int kChangeDocumentBit = 1 << 0;
inline constexpr int kCommentBit = 1 << 1;
inline constexpr int kFormFillBit = 1 << 2;
inline constexpr int kAssemblyBit = 1 << 4;

// Bits of each entry of the "Chan&ges Allowed:" list, in list order.
inline constexpr std::array<int, 5> kChangeListBits{
    0, kAssemblyBit, kFormFillBit, kCommentBit | kFormFillBit,
    kChangeDocumentBit | kCommentBit | kFormFillBit | kAssemblyBit};

// The list entry that shows `bits`: the widest entry whose deciding bit is set.
int ChangeListIndex(int bits);
// The bits of list entry `index`; 0 for an index outside the list.
int ChangeListBits(int index);

struct TSecurityChoice {
    bool encrypt = false;
    bool openPasswordRequired = false;
    QString openPassword;
    bool permitPasswordRequired = false;
    QString permitPassword;
    int printLevel = 0;  // 0 none, 1 low resolution, 2 high resolution
    int changeBits = 0;
    bool canCopy = false;
    bool accessibility = false;
    int level = 4;  // 1 RC4 40-bit, 2 RC4 128-bit, 3 AES-128, 4 AES-256

    // Restrictions apply only to an encrypted document with a permissions password.
    bool permissionsInForce() const { return encrypt && permitPasswordRequired; }
    // 40-bit RC4 can restrict only printing (not its quality), copying, changing and comments.
    bool restrictsAll() const { return level != 1; }

    bool operator==(const TSecurityChoice&) const = default;
};

}  // namespace picadex
