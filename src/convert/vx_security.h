// TVXSecurity: the password protection and permissions a finished document gets.
#pragma once

#include <QString>

namespace pdf {
class TVellix;
}

namespace picadex {

class TVXSecurity {
  public:
    // RC4 and AES-128 (revisions 2 to 4) keep at most this many password bytes.
    static constexpr int kMaxRc4PasswordLength = 32;
    // Encryption levels, as the setting `sclevel` stores them.
    enum TLevel : int { lvRc4Bits40 = 1, lvRc4Bits128 = 2, lvAes128 = 3, lvAes256 = 4 };

    bool encrypt = false;
    bool useOpenPassword = false;
    QString openPassword;
    bool usePermissionsPassword = false;
    QString permissionsPassword;
    int printLevel = 0;   // 0 none, 1 low resolution, 2 high resolution
    int changeFlags = 0;  // bit 0 change, 1 comment, 2 forms and signing, 4 assemble
    bool copyAllowed = false;
    bool textAccess = false;
    int encryptionLevel = lvAes256;

    // Copying text implies access for screen readers.
    void SetCopyAllowed(bool allowed);
    // The permissions value the flags give.
    int PermissionsValue() const;

    // Protection is asked for with a password that is not there.
    bool MissingOpenPassword() const;
    bool MissingPermissionsPassword() const;
    // Why the passwords in use cannot protect a document at the encryption level; empty when
    // they can. Up to AES-128: characters the PDF password encoding lacks, named one by one, or
    // more than 32 characters. AES-256: characters SASLprep prohibits, or more than 127 bytes.
    QString PasswordProblem() const;

    // Encrypts the selected document, or removes the protection of a loaded one when encryption
    // is off. False when that was not done, with the reason in `why`: a missing password, one
    // the level cannot hold, or the engine's refusal. Throws std::invalid_argument for an
    // encryption level other than 1 to 4.
    bool Apply(pdf::TVellix& engine, QString* why = nullptr) const;
};

// The words for an error code of the engine's Encrypt.
QString EncryptErrorText(int code);

}  // namespace picadex
