// What a scanner offers and what one scan asks of it.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace picadex::scan {

struct TScanDeviceInfo {
    QString name;  // what opens it, such as "test:0"
    QString vendor;
    QString model;
    QString type;
    // "Vendor Model (name)" for lists.
    QString label() const;
};

enum class TSourceKind { Flatbed, Feeder, Duplex, Other };

// Numbered as the stored scanner pixel type: 0 black and white, 1 grey, 2 colour.
enum class TColourMode { LineArt = 0, Grey = 1, Colour = 2 };

struct TScanSource {
    QString name;  // the device's own text
    TSourceKind kind = TSourceKind::Flatbed;
};

// Millimetres from the top-left corner of the scan bed.
struct TScanArea {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const TScanArea&) const = default;
};

struct TScanCapabilities {
    QString device;
    std::vector<TScanSource> sources;  // empty: the device has no choice of source
    QString currentSource;
    std::vector<TColourMode> modes;  // empty: the device has no choice of mode
    std::optional<TColourMode> currentMode;
    std::vector<int> resolutions;  // dpi, ascending; empty: no choice
    int currentResolution = 0;
    std::optional<TScanArea> maxArea;  // none: the device's area is fixed
    bool preview = false;              // a preview scan is offered
};

struct TScanRequest {
    QString device;
    QString source;  // empty: as the device is set
    std::optional<TColourMode> mode;
    int resolution = 0;  // 0: as the device is set
    std::optional<TScanArea> area;
    bool preview = false;
    // Pages to scan; with `untilEmpty` the feeder's end also ends the scan. 0 means no limit
    // and needs `untilEmpty`.
    int maxPages = 1;
    bool untilEmpty = false;
    int jpegQuality = 100;  // colour and grey pages are saved as JPEG
};

const char* SourceKindName(TSourceKind kind);
const char* ColourModeName(TColourMode mode);
std::optional<TColourMode> ColourModeFromStored(int stored);

}  // namespace picadex::scan
