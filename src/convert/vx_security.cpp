/*
 * Validates the protection settings and applies them to the engine. PasswordProblem checks each
 * password in use against the chosen level. For AES-256 it checks the SASLprep result and the
 * UTF-8 length; for the other levels, PDF encoding and character count. Apply encrypts only after
 * the missing-password and password-problem checks pass. When not encrypting, it tries to remove
 * existing protection. EncryptErrorText turns engine error codes into messages.
 */
#include "convert/vx_security.h"

#include <QStringList>
#include <stdexcept>

#include "pdf/sasl_prep.h"
#include "pdf/security_password.h"
#include "pdf/vellix.h"

namespace picadex {
namespace {

// Each character of `password` the PDF password encoding lacks, once, as "x" (U+0078).
QStringList UnencodableCharacters(const QString& password) {
    // Each code point is tried alone through pdf::PasswordToPdfDoc. An encodable one's result is
    // passed to pdf::Wipe and skipped.
    QStringList found;
    for (const char32_t c : password.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        std::optional<std::string> encoded = pdf::PasswordToPdfDoc(one.toUtf8().toStdString());
        if (encoded) {
            pdf::Wipe(*encoded);
            continue;
        }
        // At least four upper-case hex digits: 0x1F600 gives "U+1F600".
        const QString code =
            QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        // For a code point above 0xFFFF, at(0) is only half of a surrogate pair, so those are
        // counted printable outright.
        const bool printable = one.at(0).isPrint() || c > 0xFFFF;
        const QString shown = printable ? QStringLiteral("\"%1\" (%2)").arg(one, code) : code;
        if (!found.contains(shown)) found << shown;
    }
    return found;
}

QString LevelName(int level) {
    // Any level other than the two AES ones is named RC4.
    return level == TVXSecurity::lvAes128   ? QStringLiteral("AES-128")
           : level == TVXSecurity::lvAes256 ? QStringLiteral("AES-256")
                                            : QStringLiteral("RC4");
}

QString ProblemOf(const QString& which, const QString& password, int level) {
    if (level == TVXSecurity::lvAes256) {
        // The length limit is checked on the password's own UTF-8 bytes; the prepared form is only
        // tested, then wiped.
        const std::string utf8 = password.toStdString();
        std::optional<std::string> prepared = pdf::SaslPrepPassword(utf8, true);
        if (!prepared) {
            return QStringLiteral(
                       "the %1 password holds characters that AES-256 protection does not "
                       "allow (control, private-use or unassigned characters, or mixed "
                       "writing directions)")
                .arg(which);
        }
        pdf::Wipe(*prepared);
        // The handler would silently use only the first 127 bytes.
        if (utf8.size() > pdf::kMaxUnicodePasswordBytes) {
            return QStringLiteral(
                       "the %1 password has %2 bytes in UTF-8; AES-256 protection "
                       "holds at most %3")
                .arg(which)
                .arg(utf8.size())
                .arg(pdf::kMaxUnicodePasswordBytes);
        }
        return {};
    }
    const QStringList characters = UnencodableCharacters(password);
    if (!characters.isEmpty()) {
        return QStringLiteral("the %1 password holds characters that %2 protection cannot hold: %3")
            .arg(which, LevelName(level), characters.join(QStringLiteral(", ")));
    }
    // One byte a character once encoded; the handler would silently use only the first 32.
    if (password.size() > TVXSecurity::kMaxRc4PasswordLength) {
        return QStringLiteral("the %1 password has %2 characters; %3 protection holds at most %4")
            .arg(which)
            .arg(password.size())
            .arg(LevelName(level))
            .arg(TVXSecurity::kMaxRc4PasswordLength);
    }
    return {};
}

}  // namespace

QString EncryptErrorText(int code) {
    // An unknown code is reported by its number.
    switch (code) {
        case pdf::TVellix::kEncryptBadStrength:
            return QStringLiteral("the encryption strength is not supported");
        case pdf::TVellix::kEncryptBadPermissions:
            return QStringLiteral("the permissions value is not valid");
        case pdf::TVellix::kEncryptAlreadyEncrypted:
            return QStringLiteral("the document is still protected by its old passwords");
        case pdf::TVellix::kEncryptPasswordNotEncodable:
            return QStringLiteral(
                "a password holds characters that this protection level cannot hold");
        default:
            return QStringLiteral("the document could not be encrypted (code %1)").arg(code);
    }
}

void TVXSecurity::SetCopyAllowed(bool allowed) {
    // Turning copying off leaves text access as it was.
    copyAllowed = allowed;
    if (allowed) textAccess = true;
}

int TVXSecurity::PermissionsValue() const {
    // Bits 0, 1, 2 and 4 of changeFlags go to Permissions. printLevel 0 sets no printing, any
    // other value allows it, and only 2 sets the last flag.
    auto bit = [&](int n) { return (changeFlags >> n) & 1; };
    return pdf::TVellix::Permissions(printLevel != 0, copyAllowed, bit(0), bit(1), bit(2),
                                     textAccess, bit(4), printLevel == 2);
}

bool TVXSecurity::MissingOpenPassword() const {
    // True only when encryption is on and an open password is asked for but empty.
    return encrypt && useOpenPassword && openPassword.isEmpty();
}

bool TVXSecurity::MissingPermissionsPassword() const {
    return encrypt && usePermissionsPassword && permissionsPassword.isEmpty();
}

QString TVXSecurity::PasswordProblem() const {
    if (!encrypt) return {};
    QStringList problems;
    if (useOpenPassword)
        problems << ProblemOf(QStringLiteral("open"), openPassword, encryptionLevel);
    if (usePermissionsPassword)
        problems << ProblemOf(QStringLiteral("permissions"), permissionsPassword, encryptionLevel);
    // ProblemOf gives "" for a good password. Dropping those leaves "" when both pass, or the
    // problems joined by "; ".
    problems.removeAll(QString());
    return problems.join(QStringLiteral("; "));
}

bool TVXSecurity::Apply(pdf::TVellix& engine, QString* why) const {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (encrypt) {
        // An out-of-range level throws instead of returning false.
        if (encryptionLevel < lvRc4Bits40 || encryptionLevel > lvAes256)
            throw std::invalid_argument("Unknow encryption level");
        // An empty password asked for would give a file anyone can open or unlock.
        if (MissingOpenPassword()) return fail(QStringLiteral("the open password is missing"));
        if (MissingPermissionsPassword())
            return fail(QStringLiteral("the permissions password is missing"));
        if (const QString problem = PasswordProblem(); !problem.isEmpty()) return fail(problem);
        pdf::SecretString open(useOpenPassword ? openPassword.toStdString() : std::string());
        pdf::SecretString owner(usePermissionsPassword ? permissionsPassword.toStdString()
                                                       : std::string());
        // Without a permissions password, all eight permission flags are set, and the choices in
        // PermissionsValue are not used.
        const int permissions = usePermissionsPassword
                                    ? PermissionsValue()
                                    : pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1);
        // The engine numbers the strengths from 0.
        if (engine.Encrypt(owner.bytes(), open.bytes(), encryptionLevel - 1, permissions) != 1)
            return fail(EncryptErrorText(engine.LastErrorCode()));
        return true;
    }
    // With encryption off, a document that is not protected needs nothing.
    if (!engine.Encrypted()) return true;
    // Each password is tried only when the document accepts it.
    for (const QString& password : {permissionsPassword, openPassword}) {
        // SetPassword returning 0 is a refusal. The permissions password is tried before the open
        // one, and an unset one is tried as an empty string.
        if (engine.SetPassword(password.toStdString()) != 0 && engine.Unencrypt() == 1) return true;
    }
    return fail(QStringLiteral("the protection of the existing document could not be removed"));
}

}  // namespace picadex
