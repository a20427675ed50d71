/*
 * Describes and sets up one opened SANE device, building a TSaneOptions over its handle on each
 * call so every read sees the device's current options. capabilities gathers sources, colour
 * modes, resolutions, the largest scan area and preview support; apply writes a TScanRequest back
 * in the order source, mode with bit depth, resolution, preview, area; readPage passes the handle
 * to ReadPage. Device strings are mapped to TSourceKind and TColourMode by case-insensitive
 * substrings, and ModeChoices offers line art through grey at 1 bit when the device has no
 * line-art mode.
 */
#include "scan/scan_device.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>

#include "scan/sane_library.h"
#include "scan/sane_options.h"
#include "scan/scan_error.h"

namespace picadex::scan {

namespace {

// Resolutions offered from a range: the usual steps inside it.
constexpr int kUsualResolutions[] = {50, 75, 100, 150, 200, 240, 300, 400, 600, 1200, 2400};

// Indexes 0 and 1 are the top-left corner and 2 and 3 the bottom-right; capabilities and apply
// rely on this order.
constexpr const char* kAreaNames[] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                                      SANE_NAME_SCAN_BR_Y};

SANE_Handle Handle(void* handle) {
    return static_cast<SANE_Handle>(handle);
}

struct TModeChoice {
    TColourMode mode;
    QString text;         // the device's mode
    bool oneBit = false;  // grey at 1 bit stands in for a line-art mode the device lacks
};

// Keeps the first device string for each recognised mode and drops unrecognised ones; line art is
// added through grey when the device lacks it but its bit-depth word list holds 1. The result is
// sorted by TColourMode value, highest first.
std::vector<TModeChoice> ModeChoices(const TSaneOptions& options) {
    std::vector<TModeChoice> found;
    const auto mode = options.find(SANE_NAME_SCAN_MODE);
    if (!mode || !mode->usable()) return found;
    for (const QString& text : TSaneOptions::choices(*mode)) {
        const std::optional<TColourMode> kind = ColourModeOf(text);
        if (!kind) continue;
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const TModeChoice& c) { return c.mode == *kind; });
        if (!known) found.push_back({*kind, text});
    }
    const bool hasLineArt = std::any_of(found.begin(), found.end(), [](const TModeChoice& c) {
        return c.mode == TColourMode::LineArt;
    });
    const auto grey = std::find_if(found.begin(), found.end(), [](const TModeChoice& c) {
        return c.mode == TColourMode::Grey;
    });
    const auto depth = options.find(SANE_NAME_BIT_DEPTH);
    if (!hasLineArt && grey != found.end() && depth) {
        const std::vector<double> depths = TSaneOptions::listed(*depth);
        if (std::find(depths.begin(), depths.end(), 1.0) != depths.end()) {
            found.push_back({TColourMode::LineArt, grey->text, true});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const TModeChoice& a, const TModeChoice& b) { return a.mode > b.mode; });
    return found;
}

// Sets the depth only when it is in the option's word list or the option has a range, where
// nearest clamps it; with a list {8, 16}, asking for 1 leaves the depth alone.
void SetDepth(const TSaneOptions& options, double depth) {
    const auto option = options.find(SANE_NAME_BIT_DEPTH);
    if (!option || !option->usable()) return;
    const std::vector<double> depths = TSaneOptions::listed(*option);
    if (std::find(depths.begin(), depths.end(), depth) != depths.end() ||
        TSaneOptions::range(*option)) {
        options.setNumber(*option, depth);
    }
}

}  // namespace

// Case-insensitive substring tests in this order, so "Duplex ADF" is Duplex, "ADF Front" Feeder
// and "Flatbed" Flatbed; anything unmatched is Other.
TSourceKind SourceKindOf(const QString& source) {
    const QString s = source.toLower();
    if (s.contains(QLatin1String("duplex"))) return TSourceKind::Duplex;
    if (s.contains(QLatin1String("adf")) || s.contains(QLatin1String("feeder")) ||
        s.contains(QLatin1String("automatic"))) {
        return TSourceKind::Feeder;
    }
    if (s.contains(QLatin1String("flatbed")) || s.contains(QLatin1String("normal")) ||
        s.contains(QLatin1String("glass"))) {
        return TSourceKind::Flatbed;
    }
    return TSourceKind::Other;
}

// Colour is tested before grey and grey before line art, so "Black & White" is LineArt and a
// string with none of the words gives nothing.
std::optional<TColourMode> ColourModeOf(const QString& mode) {
    const QString m = mode.toLower();
    if (m.contains(QLatin1String("color")) || m.contains(QLatin1String("colour"))) {
        return TColourMode::Colour;
    }
    if (m.contains(QLatin1String("gray")) || m.contains(QLatin1String("grey"))) {
        return TColourMode::Grey;
    }
    if (m.contains(QLatin1String("lineart")) || m.contains(QLatin1String("line art")) ||
        m.contains(QLatin1String("binary")) || m.contains(QLatin1String("halftone")) ||
        m.contains(QLatin1String("black"))) {
        return TColourMode::LineArt;
    }
    return std::nullopt;
}

TScanDevice::TScanDevice(std::shared_ptr<TSaneLibrary> library, const QString& name)
    : library_(std::move(library)), name_(name) {
    SANE_Handle handle = nullptr;
    const QByteArray bytes = name.toLocal8Bit();
    const SANE_Status status = sane_open(bytes.constData(), &handle);
    // A failed open throws, so every constructed device holds a handle from sane_open.
    if (status != SANE_STATUS_GOOD || !handle) {
        throw TScanError(name, QStringLiteral("the scanner could not be opened"),
                         SaneReason(status));
    }
    handle_ = handle;
}

TScanDevice::~TScanDevice() {
    // Any scan in progress is cancelled before the handle closes; library_, destroyed after this
    // body, keeps SANE running until then.
    sane_cancel(Handle(handle_));
    sane_close(Handle(handle_));
}

TScanCapabilities TScanDevice::capabilities() {
    const TSaneOptions options(Handle(handle_), name_);
    TScanCapabilities caps;
    caps.device = name_;
    if (const auto source = options.find(SANE_NAME_SCAN_SOURCE); source && source->usable()) {
        for (const QString& text : TSaneOptions::choices(*source)) {
            caps.sources.push_back({text, SourceKindOf(text)});
        }
        caps.currentSource = options.text(*source);
    }
    for (const TModeChoice& choice : ModeChoices(options)) caps.modes.push_back(choice.mode);
    if (const auto mode = options.find(SANE_NAME_SCAN_MODE); mode && mode->usable()) {
        caps.currentMode = ColourModeOf(options.text(*mode));
        // Grey at 1 bit is reported as LineArt, matching the line-art choice ModeChoices adds
        // through grey.
        if (caps.currentMode == TColourMode::Grey) {
            if (const auto depth = options.find(SANE_NAME_BIT_DEPTH);
                depth && depth->usable() && options.number(*depth) == 1) {
                caps.currentMode = TColourMode::LineArt;
            }
        }
    }
    if (const auto resolution = options.find(SANE_NAME_SCAN_RESOLUTION);
        resolution && resolution->usable()) {
        // From a range, the usual steps inside it: 100 to 600 gives 100, 150, 200, 240, 300, 400,
        // 600. If none fits, as with 25 to 40, min and max are offered, once when they round
        // alike.
        if (const auto r = TSaneOptions::range(*resolution)) {
            for (const int dpi : kUsualResolutions) {
                if (dpi >= r->min && dpi <= r->max) caps.resolutions.push_back(dpi);
            }
            if (caps.resolutions.empty()) {
                caps.resolutions.push_back(static_cast<int>(std::lround(r->min)));
                if (std::lround(r->max) != std::lround(r->min)) {
                    caps.resolutions.push_back(static_cast<int>(std::lround(r->max)));
                }
            }
        } else {
            for (const double dpi : TSaneOptions::listed(*resolution)) {
                if (dpi >= 1) caps.resolutions.push_back(static_cast<int>(std::lround(dpi)));
            }
        }
        // Sorted with duplicates removed, since rounding can make listed values equal.
        std::sort(caps.resolutions.begin(), caps.resolutions.end());
        caps.resolutions.erase(std::unique(caps.resolutions.begin(), caps.resolutions.end()),
                               caps.resolutions.end());
        caps.currentResolution = static_cast<int>(std::lround(options.number(*resolution)));
    }
    // The area is offered only in millimetres, with a range on each corner.
    double limits[4] = {};
    bool area = true;
    // The loop stops at the first corner that is missing, unusable, not in millimetres or without
    // a range; top-left corners give their range minimum and bottom-right ones their maximum.
    for (int i = 0; i < 4 && area; ++i) {
        const auto corner = options.find(kAreaNames[i]);
        const auto r = corner ? TSaneOptions::range(*corner) : std::nullopt;
        area = corner && corner->usable() && corner->descriptor->unit == SANE_UNIT_MM && r;
        if (area) limits[i] = i < 2 ? r->min : r->max;
    }
    // An area is offered only when it has width and height.
    if (area && limits[2] > limits[0] && limits[3] > limits[1]) {
        caps.maxArea = TScanArea{limits[0], limits[1], limits[2], limits[3]};
    }
    const auto preview = options.find(SANE_NAME_PREVIEW);
    // Preview is offered when the device has a usable preview option, lists no sources, or has a
    // flatbed source.
    caps.preview = (preview && preview->usable()) || caps.sources.empty() ||
                   std::any_of(caps.sources.begin(), caps.sources.end(),
                               [](const TScanSource& s) { return s.kind == TSourceKind::Flatbed; });
    return caps;
}

void TScanDevice::apply(const TScanRequest& request) {
    const TSaneOptions options(Handle(handle_), name_);
    if (!request.source.isEmpty()) {
        const auto source = options.find(SANE_NAME_SCAN_SOURCE);
        if (source && source->usable()) {
            // The source must match one of the device's strings exactly; otherwise the request
            // fails with a TScanError before anything is set.
            if (!TSaneOptions::choices(*source).contains(request.source)) {
                throw TScanError(
                    name_, QStringLiteral("the source could not be chosen"),
                    QStringLiteral("the scanner has no source \"%1\"").arg(request.source));
            }
            options.setText(*source, request.source);
        }
    }
    if (request.mode) {
        const std::vector<TModeChoice> choices = ModeChoices(options);
        const auto choice = std::find_if(choices.begin(), choices.end(),
                                         [&](const auto& c) { return c.mode == *request.mode; });
        // A mode the device does not offer is skipped; when one is found, ModeChoices has already
        // shown that the mode option exists and is usable, so find cannot come back empty.
        if (choice != choices.end()) {
            options.setText(*options.find(SANE_NAME_SCAN_MODE), choice->text);
            // Grey and colour pages at 8 bits; line art at 1 bit where the device sets it.
            SetDepth(options, *request.mode == TColourMode::LineArt ? 1 : 8);
        }
    }
    if (request.resolution > 0) {
        const auto resolution = options.find(SANE_NAME_SCAN_RESOLUTION);
        // setNumber snaps the asked resolution to the nearest one the device takes.
        if (resolution && resolution->usable()) options.setNumber(*resolution, request.resolution);
    }
    if (const auto preview = options.find(SANE_NAME_PREVIEW); preview && preview->usable()) {
        options.setBool(*preview, request.preview);
    }
    if (request.area && request.area->width() > 0 && request.area->height() > 0) {
        std::optional<TSaneOption> corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = options.find(kAreaNames[i]);
            // Without all four usable corners the area is skipped, after the other settings have
            // already been applied.
            if (!corners[i] || !corners[i]->usable()) return;
        }
        const TScanArea& a = *request.area;
        // Top-left first to its least, so the bottom-right corner can go anywhere; then both.
        options.setNumber(*corners[0], -1e9);
        options.setNumber(*corners[1], -1e9);
        options.setNumber(*corners[2], a.right);
        options.setNumber(*corners[3], a.bottom);
        options.setNumber(*corners[0], a.left);
        options.setNumber(*corners[1], a.top);
    }
}

int TScanDevice::resolution() {
    const TSaneOptions options(Handle(handle_), name_);
    const auto option = options.find(SANE_NAME_SCAN_RESOLUTION);
    // Read even when the option is inactive; 0 only when it is missing.
    return option ? static_cast<int>(std::lround(options.number(*option))) : 0;
}

TSourceKind TScanDevice::sourceKind() {
    const TSaneOptions options(Handle(handle_), name_);
    const auto source = options.find(SANE_NAME_SCAN_SOURCE);
    // With no usable source option the device counts as a flatbed.
    return source && source->usable() ? SourceKindOf(options.text(*source)) : TSourceKind::Flatbed;
}

TReadResult TScanDevice::readPage(const TReadControl& control, TScanFrame& page) {
    return ReadPage(handle_, name_, control, page);
}

void TScanDevice::cancel() {
    sane_cancel(Handle(handle_));
}

}  // namespace picadex::scan
