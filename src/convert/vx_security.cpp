#include "convert/vx_security.h"

#include <stdexcept>

#include "pdf/vellix.h"

namespace picadex {

void TVXSecurity::SetCopyAllowed(bool allowed) {
    copyAllowed = allowed;
    if (allowed) textAccess = true;
}

int TVXSecurity::PermissionsValue() const {
    auto bit = [&](int n) { return (changeFlags >> n) & 1; };
    return pdf::TVellix::Permissions(printLevel != 0, copyAllowed, bit(0), bit(1), bit(2),
                                     textAccess, bit(4), printLevel == 2);
}

bool TVXSecurity::Apply(pdf::TVellix& engine) const {
    if (encrypt) {
        const std::string open = useOpenPassword ? openPassword.toStdString() : std::string();
        const std::string owner =
            usePermissionsPassword ? permissionsPassword.toStdString() : std::string();
        const int permissions = usePermissionsPassword
                                    ? PermissionsValue()
                                    : pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1);
        if (encryptionLevel != 1 && encryptionLevel != 2)
            throw std::invalid_argument("Unknow encryption level");
        return engine.Encrypt(owner, open, encryptionLevel == 1 ? 0 : 1, permissions) == 1;
    }
    if (!engine.Encrypted()) return true;
    engine.SetPassword(permissionsPassword.toStdString());
    if (engine.Unencrypt() == 1) return true;
    engine.SetPassword(openPassword.toStdString());
    return engine.Unencrypt() == 1;
}

}  // namespace picadex
