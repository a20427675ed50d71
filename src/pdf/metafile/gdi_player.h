// The device context both metafile readers drive: pens, brushes, fonts, the window, viewport and
// world mapping, saved states, paths and clipping, and the drawing calls that turn shapes, text
// and bitmaps into canvas output. Coordinates given here are logical units of the metafile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf/metafile/gdi_objects.h"
#include "pdf/metafile/metafile_canvas.h"
#include "pdf/metafile/metafile_limits.h"

namespace pdf {

struct GdiSetup {
    // Windows metafiles map their window onto the frame (in the frame's own units) and ignore
    // viewport records; enhanced metafiles map window to viewport as a device context does.
    bool windowsMetafile = false;
    MfPoint frameOrigin{0, 0};
    MfPoint frameExtent{1, 1};
    // Device units to picture units.
    MfAffine deviceToPicture;
    // Device pixels a millimetre, for the metric map modes.
    double pixelsPerMmX = 96 / 25.4;
    double pixelsPerMmY = 96 / 25.4;
    // Picture units of one device pixel: the default text size and dash lengths follow it.
    double picturePerPixel = 1;
    std::size_t objectCount = 0;
};

struct GdiRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Text of the 8-bit records in the font's character set (the symbol set keeps its codes), and of
// the UTF-16 records; both stop at nothing but their length (8-bit text at a zero byte).
std::u32string DecodeAnsiText(std::span<const std::uint8_t> bytes, std::uint8_t charset);
std::u32string DecodeUtf16Text(std::span<const std::uint8_t> bytes);

class GdiPlayer {
  public:
    GdiPlayer(MetafileCanvas& canvas, const GdiSetup& setup, const MetafileLimits& limits);

    MetafileCanvas& canvas() { return canvas_; }
    const MetafileLimits& limits() const { return limits_; }

    // Objects.
    GdiObjectTable& objects() { return objects_; }
    void Select(std::uint32_t index);
    void Delete(std::uint32_t index);

    // Mapping; a zero extent is refused (the record is skipped).
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double x, double y);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double x, double y);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const MfAffine& m);
    // 1 identity, 2 `m` first then the current one, 3 the current one first then `m`, 4 set.
    void ModifyWorldTransform(const MfAffine& m, int mode);

    // Device context state.
    void SaveState();
    void RestoreState(int which);
    void SetTextColor(MfColor c) { state_.textColor = c; }
    void SetBkColor(MfColor c) { state_.bkColor = c; }
    void SetBkMode(int mode) { state_.bkMode = mode; }
    void SetPolyFillMode(int mode) { state_.polyFillMode = mode; }
    void SetTextAlign(std::uint32_t align) { state_.textAlign = align; }
    void SetArcDirection(int direction) { state_.arcDirection = direction; }
    void SetMiterLimit(double limit);

    // Lines and shapes.
    void MoveTo(MfPoint p);
    void LineTo(MfPoint p);
    void Polyline(std::span<const MfPoint> points);
    void PolylineTo(std::span<const MfPoint> points);
    void Polygon(std::span<const MfPoint> points);
    // `counts` splits `points` into figures; callers have checked that they add up.
    void PolyPolygon(std::span<const MfPoint> points, std::span<const std::uint32_t> counts);
    void PolyPolyline(std::span<const MfPoint> points, std::span<const std::uint32_t> counts);
    void PolyBezier(std::span<const MfPoint> points);
    void PolyBezierTo(std::span<const MfPoint> points);
    // Moves, lines and Bezier points by type byte (PT_MOVETO 6, PT_LINETO 2, PT_BEZIERTO 4,
    // PT_CLOSEFIGURE 1 added).
    void PolyDraw(std::span<const MfPoint> points, std::span<const std::uint8_t> types);
    void Rectangle(const GdiRect& box);
    void RoundRect(const GdiRect& box, double cornerWidth, double cornerHeight);
    void Ellipse(const GdiRect& box);
    enum class ArcKind { Arc, ArcTo, Chord, Pie };
    void Arc(ArcKind kind, const GdiRect& box, MfPoint start, MfPoint end);
    void AngleArc(MfPoint center, double radius, double startDegrees, double sweepDegrees);
    void SetPixel(MfPoint p, MfColor c);
    // Rectangles filled with a brush (regions, pattern blits); nullptr: the selected brush.
    void FillRects(std::span<const GdiRect> rects, const GdiBrush* brush);

    // Paths.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    // Region mode: 1 and, 5 copy; 2 or and 3 exclusive or drop the clipping; 4 difference
    // keeps it.
    void SelectClipPath(int mode);

    // Clipping.
    void IntersectClipRect(const GdiRect& rect);
    void SelectClipRects(std::span<const GdiRect> rects, int mode);
    // No clipping; also what moved or unmodelled regions become, so nothing is hidden wrongly.
    void ResetClip();

    // Text: the reference point, the characters, the advance of each one (logical units, may
    // be empty), the ETO_* options and their rectangle.
    void TextOut(MfPoint reference, std::u32string text, std::span<const double> advances,
                 std::uint32_t options, const std::optional<GdiRect>& rect);

    // A device-independent bitmap (its BITMAPINFO and bits) drawn into the destination
    // rectangle from the source rectangle (pixels, y from the top unless `sourceFromBottom`).
    struct Blit {
        GdiRect dest;  // left, top, right = left + width, bottom = top + height (logical)
        double srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
        bool sourceFromBottom = false;
        bool wholeSource = false;  // the source rectangle is the whole bitmap
        std::uint32_t rop = 0x00CC0020;
        std::span<const std::uint8_t> info;
        std::span<const std::uint8_t> bits;
    };
    void DrawBitmap(const Blit& blit);
    // A raster operation without a source bitmap: patterns, black and white fills.
    void PatternBlit(const GdiRect& rect, std::uint32_t rop);

    // The character set of the selected font, for 8-bit text.
    std::uint8_t FontCharset() const { return state_.font.charset; }

    // The whole mapping from logical units to picture units.
    MfAffine LogicalToPicture() const;
    // Whether the canvas still takes drawing.
    bool Accepting() const { return canvas_.Accepting(); }

  private:
    struct State {
        GdiPen pen;
        GdiBrush brush;
        GdiFont font;
        MfColor textColor{0, 0, 0};
        MfColor bkColor{255, 255, 255};
        int bkMode = 2;
        int polyFillMode = 1;
        std::uint32_t textAlign = 0;
        int mapMode = 1;
        int arcDirection = 1;
        double miterLimit = 10;
        MfPoint windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
        MfAffine world;
        MfPoint current{0, 0};
        std::vector<std::shared_ptr<const MfPath>> clips;
    };

    MfPoint ToPicture(MfPoint p) const { return LogicalToPicture().Apply(p); }
    // A shape: added to the open path, or painted (filled only when `closed`).
    void Emit(MfPath path, bool closed);
    // Whether a line drawn now must first move to the current point.
    bool StartsFigure() const;
    void PaintPicturePath(const MfPath& path, bool fill, bool stroke);
    std::optional<MfStroke> CurrentStroke() const;
    void AppendArc(MfPath& path, MfPoint center, double rx, double ry, double start, double sweep,
                   bool connect) const;
    double ArcSweep(double start, double end) const;
    void ApplyClip();
    void AddClip(std::shared_ptr<const MfPath> path);

    MetafileCanvas& canvas_;
    GdiSetup setup_;
    MetafileLimits limits_;
    GdiObjectTable objects_;
    State state_;
    std::vector<State> saved_;
    std::optional<MfPath> path_;  // open or ended path, picture units
    bool pathOpen_ = false;
    std::uint64_t bitmapPixels_ = 0;
    std::uint32_t bitmaps_ = 0;
};

}  // namespace pdf
