/*
 * Builds the text of the scanning layer's exception from the device, the action and the reason,
 * and turns a SANE status code into readable words for that reason.
 */
#include "scan/scan_error.h"

#include <sane/sane.h>

namespace picadex::scan {

namespace {

std::string Compose(const QString& device, const QString& action, const QString& reason) {
    QString text = device.isEmpty() ? QString() : device + QStringLiteral(": ");
    text += action;
    if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
    return text.toStdString();
}

}  // namespace

TScanError::TScanError(const QString& device, const QString& action, const QString& reason)
    : std::runtime_error(Compose(device, action, reason)), device_(device) {}

QString SaneReason(int status) {
    const SANE_String_Const text = sane_strstatus(static_cast<SANE_Status>(status));
    // A backend with no text for a code still gives a reason: the bare number after "status".
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("status %1").arg(status);
}

}  // namespace picadex::scan
