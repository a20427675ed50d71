/*
 * Text helpers for the scanner types: labels for lists, names for source kinds and colour modes,
 * and the mapping from the stored pixel-type number.
 */
#include "scan/scan_types.h"

namespace picadex::scan {

QString TScanDeviceInfo::label() const {
    const QString product = QStringLiteral("%1 %2").arg(vendor, model).trimmed();
    // With vendor and model blank, the bare device name stands alone; otherwise the result reads
    // like "Vendor Model (test:0)".
    return product.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(product, name);
}

const char* SourceKindName(TSourceKind kind) {
    switch (kind) {
        case TSourceKind::Flatbed:
            return "flatbed";
        case TSourceKind::Feeder:
            return "feeder";
        case TSourceKind::Duplex:
            return "duplex";
        case TSourceKind::Other:
            break;
    }
    return "other";
}

const char* ColourModeName(TColourMode mode) {
    switch (mode) {
        case TColourMode::LineArt:
            return "Line art";
        case TColourMode::Grey:
            return "Grey";
        case TColourMode::Colour:
            return "Colour";
    }
    // Reached only for a value outside the enum's named ones.
    return "Colour";
}

std::optional<TColourMode> ColourModeFromStored(int stored) {
    // Only 0, 1 and 2 map to a mode; any other number means no stored mode.
    if (stored < 0 || stored > 2) return std::nullopt;
    return static_cast<TColourMode>(stored);
}

}  // namespace picadex::scan
