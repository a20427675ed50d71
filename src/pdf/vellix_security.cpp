// The facade's security methods: the standard security handler with RC4 at 40 and 128 bits and
// AES at 128 and 256 bits.
#include "pdf/security.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// XORed into the permission flags to make the check byte of a permission value.
constexpr unsigned kPermissionCheck = 0x5A;

// Tests one permission bit counted from 1, as PDF numbers them: pdfBit 3 shifts by 2 and so reads
// the bit worth 4.
bool PBit(const TPDFSecurity& security, int pdfBit) {
    const auto p = static_cast<std::uint32_t>(security.params().permissions);
    return (p >> (pdfBit - 1)) & 1u;
}

}  // namespace

// Packs the eight arguments into bits 0 to 7 in argument order, setting a bit only for an exact 1,
// and puts the low byte XOR kPermissionCheck into bits 16 to 23. Example: print and copy set gives
// flags 0x03, check 0x03 ^ 0x5A = 0x59, result 0x590003.
int TVellix::Permissions(int print, int copy, int change, int annotate, int fillForms,
                         int accessibility, int assemble, int highQualityPrint) {
    const int arguments[8] = {print,     copy,          change,   annotate,
                              fillForms, accessibility, assemble, highQualityPrint};
    unsigned flags = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (arguments[bit] == 1) flags |= 1u << bit;
    }
    return static_cast<int>(flags | ((flags ^ kPermissionCheck) << 16));
}

int TVellix::Encrypt(const std::string& ownerPassword, const std::string& userPassword,
                     int strength, int permissions) {
    lastError_ = kNoError;
    TPDFSecurity& security = selected_->security();
    // Any state but None refuses, including a document whose encryption is unsupported.
    if (security.state() != TPDFSecurity::State::None) {
        lastError_ = kEncryptAlreadyEncrypted;
        return 0;
    }
    if (strength < TPDFSecurity::kRc4Bits40 || strength > TPDFSecurity::kAes256) {
        lastError_ = kEncryptBadStrength;
        return 0;
    }
    const auto value = static_cast<unsigned>(permissions);
    const unsigned flags = value & 0xFFu;
    // Accepts only values shaped like Permissions() output: bits 8 to 15 and 24 to 31 clear and
    // the check byte matching. A bare 0x03 fails, since its check byte 0 is not 0x59.
    if ((value & 0xFF00FF00u) != 0 || ((value >> 16) & 0xFFu) != (flags ^ kPermissionCheck)) {
        lastError_ = kEncryptBadPermissions;
        return 0;
    }
    try {
        // kDone gives 1 and kNotEncodable its own error; kFailed and any exception both fall
        // through to kEncryptFailed below.
        switch (security.Encrypt(*selected_, ownerPassword, userPassword, strength,
                                 PermissionValue(flags, strength))) {
            case TPDFSecurity::EncryptResult::kDone:
                return 1;
            case TPDFSecurity::EncryptResult::kNotEncodable:
                lastError_ = kEncryptPasswordNotEncodable;
                return 0;
            case TPDFSecurity::EncryptResult::kFailed:
                break;
        }
    } catch (...) {
    }
    lastError_ = kEncryptFailed;
    return 0;
}

// 0 plain, 1 encrypted with a supported handler, 2 unsupported; the final return covers a state
// outside the three enumerators.
int TVellix::Encrypted() {
    switch (selected_->security().state()) {
        case TPDFSecurity::State::None:
            return 0;
        case TPDFSecurity::State::Supported:
            return 1;
        case TPDFSecurity::State::Unsupported:
            return 2;
    }
    return 0;
}

int TVellix::EncryptionStrength() {
    return selected_->security().keyBits();
}

// Returns 3 for a plain document and 4 for an unsupported handler without testing; otherwise
// TestPassword's result, or 0 if it throws.
int TVellix::SetPassword(const std::string& password) {
    TPDFSecurity& security = selected_->security();
    if (security.state() == TPDFSecurity::State::None) return 3;
    if (security.state() == TPDFSecurity::State::Unsupported) return 4;
    try {
        return security.TestPassword(password);
    } catch (...) {
        return 0;
    }
}

int TVellix::Unencrypt() {
    try {
        // A false result or an exception gives 0 and leaves the page selection alone; on success
        // page 1 is selected.
        if (!selected_->security().Unencrypt(*selected_)) return 0;
        pages().SelectPage(1);
        return 1;
    } catch (...) {
        return 0;
    }
}

int TVellix::SecurityInfo(int item) {
    lastError_ = kNoError;
    const TPDFSecurity& security = selected_->security();
    // An unsupported handler answers 9 for every item, before the item is looked at.
    if (security.state() == TPDFSecurity::State::Unsupported) return 9;
    const bool encrypted = security.state() == TPDFSecurity::State::Supported;
    // strong means at least 128 key bits and weak exactly 40, so other lengths are neither.
    const bool strong = security.keyBits() >= 128;
    const bool weak = security.keyBits() == 40;
    switch (item) {
        case 0:
            return encrypted ? 1 : 0;
        case 1:
            return !encrypted || security.emptyIsUser() ? 2 : 3;
        case 2:
            return !encrypted || security.emptyIsOwner() || security.ownerAccepted() ? 2 : 3;
        case 3:
            if (!encrypted) return 4;
            if (!PBit(security, 3)) return 5;
            // Printing: 5 when bit 3 is clear; with bit 3 set, a 40-bit key or bit 12 gives 4,
            // anything else 10.
            return weak || PBit(security, 12) ? 4 : 10;
        case 4:
            return !encrypted || PBit(security, 4) ? 6 : 5;
        case 5:
            return !encrypted || PBit(security, 5) ? 6 : 5;
        case 6:
            return !encrypted || PBit(security, 6) ? 6 : 5;
        case 7:
            // Items 7 to 9 also need a key of at least 128 bits, so a 40-bit document reports 5
            // even with the bit set.
            return !encrypted || (strong && PBit(security, 9)) ? 6 : 5;
        case 8:
            return !encrypted || (strong && PBit(security, 10)) ? 6 : 5;
        case 9:
            return !encrypted || (strong && PBit(security, 11)) ? 6 : 5;
        case 10:
            if (!encrypted) return 11;
            if (security.keyBits() == 256) return 12;
            // A 256-bit key gives 12, other keys of 128 bits or more give 8, a 40-bit key 7, and
            // any other length 11.
            return strong ? 8 : (weak ? 7 : 11);
        default:
            return 11;
    }
}

}  // namespace pdf
