/*
 * Recognises the two metafile kinds and works out the picture's size in pixels and in picture
 * units (longer side 1000, y up). It also works out the map from device units into picture space.
 * Size comes from the header's frame or bounds, a placeable box or window extent, or else a trial
 * playback that measures what is drawn. PlayMetafile then replays the records through a GdiPlayer
 * into any canvas using that setup. A picture whose kind is None carries an error and plays
 * nothing.
 */
#include "pdf/metafile/metafile_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/metafile/record_view.h"

namespace pdf {
namespace {

constexpr double kPixelsPerInch = 96;
// The longest side a picture may claim, in pixels: 200 inches, the largest PDF page.
constexpr double kMaxPixels = 200 * kPixelsPerInch;
// Files that say nothing of their units are taken as pixels, but no larger than this.
constexpr double kMaxUnitlessPixels = 1600;

// Collects the extent of everything drawn, for files that do not state their size.
class BoundsCanvas : public MetafileCanvas {
  public:
    // Counts every point of the path, curve control points included, so the bounds may exceed the
    // curve itself.
    void Paint(const MfPath& path, const MfFill*, const MfStroke*) override {
        for (const MfSegment& s : path.segments) {
            const int n = s.kind == MfSegmentKind::Curve   ? 3
                          : s.kind == MfSegmentKind::Close ? 0
                                                           : 1;
            for (int i = 0; i < n; ++i) Add(s.p[i]);
        }
    }
    // Counts the text origin and the corner one em up, as far along as the advance or half an em
    // per character, whichever is larger.
    void Text(const MfText& text) override {
        Add(text.matrix.Apply({0, 0}));
        Add(text.matrix.Apply(
            {std::max(text.advance, 0.5 * static_cast<double>(text.text.size())), 1}));
    }
    void Image(const ImageXObjectData&, const MfAffine& placement, const MfPath&) override {
        for (MfPoint p : {MfPoint{0, 0}, MfPoint{1, 0}, MfPoint{0, 1}, MfPoint{1, 1}}) {
            Add(placement.Apply(p));
        }
    }
    void SetClip(const std::vector<std::shared_ptr<const MfPath>>&) override {}

    // Requires both a positive width and a positive height, so a single point or one horizontal
    // line counts as nothing drawn.
    bool Found() const { return minX < maxX && minY < maxY; }
    // The bounds start at opposite infinities, so the first finite point sets all four.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;

  private:
    void Add(MfPoint p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

// Finite, nonzero and below 1e9 in magnitude.
bool Sane(double v) {
    return std::isfinite(v) && std::fabs(v) > 0 && std::fabs(v) < 1e9;
}

// Sizes the picture from a device rectangle and its size in pixels.
void Frame(MetafilePicture& p, double left, double top, double right, double bottom,
           double pixelWidth, double pixelHeight, bool unitless) {
    // The pixel size is capped on its longer side, keeping its shape: 4000 x 2000 unitless, with a
    // cap of 1600, gives 1600 x 800.
    double pw = std::fabs(pixelWidth), ph = std::fabs(pixelHeight);
    const double cap = unitless ? kMaxUnitlessPixels : kMaxPixels;
    const double longer = std::max(pw, ph);
    if (longer > cap) {
        pw = pw * cap / longer;
        ph = ph * cap / longer;
    }
    p.pixelWidth = std::max(1, static_cast<int>(std::lround(pw)));
    p.pixelHeight = std::max(1, static_cast<int>(std::lround(ph)));
    // The proportions come from the uncapped size, so that example gives width 1000 and height
    // 500.
    const double aspectLonger = std::max(std::fabs(pixelWidth), std::fabs(pixelHeight));
    p.width = 1000 * std::fabs(pixelWidth) / aspectLonger;
    p.height = 1000 * std::fabs(pixelHeight) / aspectLonger;
    // The device rectangle maps onto the picture with y flipped: top goes to height and bottom to
    // 0. For left 0 and right 4000, kx is 0.25, and picturePerPixel is 1000 / 4000 = 0.25.
    const double kx = p.width / (right - left), ky = p.height / (bottom - top);
    p.setup.deviceToPicture = {kx, 0, 0, -ky, -left * kx, p.height + top * ky};
    p.setup.picturePerPixel = p.width / std::max(1.0, std::fabs(pixelWidth));
}

// The extent of what the records draw with the device space as the picture space.
bool MeasureDrawing(std::span<const std::uint8_t> file, MetafilePicture& p,
                    const MetafileLimits& limits, BoundsCanvas& bounds) {
    // The probe uses the identity map and one unit per pixel so that the bounds come out in device
    // units; p is left unchanged.
    MetafilePicture probe = p;
    probe.setup.deviceToPicture = MfAffine{};
    probe.setup.picturePerPixel = 1;
    PlayMetafile(file, probe, bounds, limits);
    return bounds.Found();
}

void OpenEmf(std::span<const std::uint8_t> file, MetafilePicture& p, const MetafileLimits& limits) {
    const std::optional<EmfHeader> header = ReadEmfHeader(file, p.error);
    if (!header) return;
    p.emf = *header;
    const EmfHeader& h = *header;
    // Starts at 96 dpi expressed per millimetre. The header's device size ratio replaces this only
    // when all four of its values are sane.
    double ppmmX = kPixelsPerInch / 25.4, ppmmY = ppmmX;
    if (Sane(h.deviceWidth) && Sane(h.deviceWidthMm) && Sane(h.deviceHeight) &&
        Sane(h.deviceHeightMm)) {
        ppmmX = std::fabs(h.deviceWidth / h.deviceWidthMm);
        ppmmY = std::fabs(h.deviceHeight / h.deviceHeightMm);
    }
    p.setup.pixelsPerMmX = ppmmX;
    p.setup.pixelsPerMmY = ppmmY;
    p.setup.objectCount = h.handles;
    p.kind = MetafileKind::Emf;
    const double toPixels = kPixelsPerInch / 25.4;
    const GdiRect& f = h.frame;
    // The frame, in hundredths of a millimetre, is turned into device pixels with the device's
    // ratio. The pixel size itself uses 96 dpi, so 100 mm gives about 378 pixels.
    if (Sane(f.right - f.left) && Sane(f.bottom - f.top) && f.right > f.left && f.bottom > f.top) {
        // The frame is inclusive, in hundredths of a millimetre.
        const double mmW = (f.right - f.left) / 100, mmH = (f.bottom - f.top) / 100;
        Frame(p, f.left / 100 * ppmmX, f.top / 100 * ppmmY, f.right / 100 * ppmmX,
              f.bottom / 100 * ppmmY, mmW * toPixels, mmH * toPixels, false);
        return;
    }
    const GdiRect& b = h.bounds;
    // Bounds are inclusive, hence the +1 on right and bottom.
    if (Sane(b.right + 1 - b.left) && Sane(b.bottom + 1 - b.top) && b.right >= b.left &&
        b.bottom >= b.top) {
        Frame(p, b.left, b.top, b.right + 1, b.bottom + 1,
              (b.right + 1 - b.left) / ppmmX * toPixels, (b.bottom + 1 - b.top) / ppmmY * toPixels,
              false);
        return;
    }
    BoundsCanvas bounds;
    if (MeasureDrawing(file, p, limits, bounds)) {
        Frame(p, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY,
              (bounds.maxX - bounds.minX) / ppmmX * toPixels,
              (bounds.maxY - bounds.minY) / ppmmY * toPixels, false);
        return;
    }
    // Reached only when the frame and bounds are unusable and the trial playback finds no extent.
    p.kind = MetafileKind::None;
    p.error = "the enhanced metafile has no size and draws nothing";
}

void OpenWmf(std::span<const std::uint8_t> file, MetafilePicture& p, const MetafileLimits& limits) {
    std::optional<WmfHeader> header = ReadWmfHeader(file, p.error);
    if (!header) return;
    FindWmfWindow(file, *header, limits.maxRecords);
    p.wmf = *header;
    const WmfHeader& h = *header;
    p.kind = MetafileKind::Wmf;
    p.setup.windowsMetafile = true;
    p.setup.objectCount = h.objects;
    // Records the frame's origin and extent in the setup as well as sizing the picture.
    auto use = [&](MfPoint origin, MfPoint extent, double pixelsPerUnit, bool unitless) {
        p.setup.frameOrigin = origin;
        p.setup.frameExtent = extent;
        Frame(p, origin.x, origin.y, origin.x + extent.x, origin.y + extent.y,
              extent.x * pixelsPerUnit, extent.y * pixelsPerUnit, unitless);
    };
    const GdiRect& box = h.box;
    if (h.placeable && Sane(box.right - box.left) && Sane(box.bottom - box.top)) {
        // A units-per-inch of 0 is taken as 1440. A box 2880 units wide is then 2 inches, or 192
        // pixels.
        const double inch = h.unitsPerInch ? h.unitsPerInch : 1440;
        use({box.left, box.top}, {box.right - box.left, box.bottom - box.top},
            kPixelsPerInch / inch, false);
        return;
    }
    // A window extent is taken as pixels but, being unitless, is capped at 1600.
    if (h.windowExt) {
        use(h.windowOrg.value_or(MfPoint{0, 0}), *h.windowExt, 1, true);
        return;
    }
    BoundsCanvas bounds;
    if (MeasureDrawing(file, p, limits, bounds)) {
        // The device space stays the logical one; only the picture frames the drawing.
        Frame(p, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, bounds.maxX - bounds.minX,
              bounds.maxY - bounds.minY, true);
        return;
    }
    p.kind = MetafileKind::None;
    p.error = "the metafile has no size and draws nothing";
}

}  // namespace

// Checks the EMF form first: 1 at offset 0 and the signature at byte 40. Otherwise it looks for a
// WMF header at offset 0, or at 22 when the file opens with the 32-bit key. That header needs type
// 1 or 2, the word after it equal to 9, and 18 bytes present.
MetafileKind DetectMetafile(std::span<const std::uint8_t> head) {
    const RecordView v(head);
    if (v.U32(0) == 1 && v.Has(40, 4) && v.U32(40) == 0x464D4520u) return MetafileKind::Emf;
    std::size_t at = 0;
    if (v.U32(0) == 0x9AC6CDD7u) at = 22;
    const std::uint16_t type = v.U16(at);
    if (v.Has(at, 18) && (type == 1 || type == 2) && v.U16(at + 2) == 9) return MetafileKind::Wmf;
    return MetafileKind::None;
}

MetafilePicture OpenMetafile(std::span<const std::uint8_t> file, const MetafileLimits& limits) {
    MetafilePicture picture;
    switch (DetectMetafile(file)) {
        case MetafileKind::Emf:
            OpenEmf(file, picture, limits);
            break;
        case MetafileKind::Wmf:
            OpenWmf(file, picture, limits);
            break;
        case MetafileKind::None:
            picture.error = "not a metafile";
            break;
    }
    return picture;
}

// A picture of kind None gives an empty report and draws nothing.
MetafilePlayReport PlayMetafile(std::span<const std::uint8_t> file, const MetafilePicture& picture,
                                MetafileCanvas& canvas, const MetafileLimits& limits) {
    GdiPlayer player(canvas, picture.setup, limits);
    if (picture.kind == MetafileKind::Emf) return PlayEmf(file, player);
    if (picture.kind == MetafileKind::Wmf) return PlayWmf(file, picture.wmf, player);
    return {};
}

}  // namespace pdf
