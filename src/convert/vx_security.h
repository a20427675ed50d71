// TVXSecurity: the password protection and permissions a finished document gets.
#pragma once

#include <QString>

namespace pdf {
class TVellix;
}

namespace picadex {

class TVXSecurity {
  public:
    bool encrypt = false;
    bool useOpenPassword = false;
    QString openPassword;
    bool usePermissionsPassword = false;
    QString permissionsPassword;
    int printLevel = 0;   // 0 none, 1 low resolution, 2 high resolution
    int changeFlags = 0;  // bit 0 change, 1 comment, 2 forms and signing, 4 assemble
    bool copyAllowed = false;
    bool textAccess = false;
    int encryptionLevel = 2;  // 1 40-bit, 2 128-bit

    // Copying text implies access for screen readers.
    void SetCopyAllowed(bool allowed);
    // The permissions value the flags give.
    int PermissionsValue() const;
    // Encrypts the selected document, or removes the protection of a loaded one when encryption
    // is off. Throws std::invalid_argument for an encryption level other than 1 or 2.
    bool Apply(pdf::TVellix& engine) const;
};

}  // namespace picadex
