// The device context's lines, shapes and paths.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/metafile/gdi_player.h"

namespace pdf {
namespace {

constexpr double kPi = std::numbers::pi;

// Builds one closed four-corner figure, mapping each corner on its own, so a rotated or sheared
// mapping yields a parallelogram rather than an axis-aligned box; corners run left-top, right-top,
// right-bottom, left-bottom.
MfPath RectanglePath(const MfAffine& m, const GdiRect& r) {
    MfPath path;
    path.MoveTo(m.Apply({r.left, r.top}));
    path.LineTo(m.Apply({r.right, r.top}));
    path.LineTo(m.Apply({r.right, r.bottom}));
    path.LineTo(m.Apply({r.left, r.bottom}));
    path.Close();
    return path;
}

bool FinitePoint(MfPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Checks only the points each segment uses: three for a curve, none for a close, one for a move or
// line, so unused slots in `p` never reject a path.
bool FinitePath(const MfPath& path) {
    for (const MfSegment& s : path.segments) {
        const int n = s.kind == MfSegmentKind::Curve ? 3 : s.kind == MfSegmentKind::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            if (!FinitePoint(s.p[i])) return false;
        }
    }
    return true;
}

// Wider pens than this (picture units: ten times the picture) draw nothing sensible.
constexpr double kMaxStrokeWidth = 10000;
// Dash patterns repeated more often than this along a path are drawn solid, so no renderer
// spends its time on invisible dashes.
constexpr double kMaxDashRepeats = 10000;

// The length of the path's control polygon: never shorter than the path.
double ControlLength(const MfPath& path) {
    // Each curve adds the lengths of its control polygon, which is at least the length of the
    // curve itself; a move only relocates the pen and adds nothing.
    double length = 0;
    MfPoint at{0, 0};
    auto add = [&](MfPoint p) {
        length += std::hypot(p.x - at.x, p.y - at.y);
        at = p;
    };
    for (const MfSegment& s : path.segments) {
        switch (s.kind) {
            case MfSegmentKind::Move:
                at = s.p[0];
                break;
            case MfSegmentKind::Line:
                add(s.p[0]);
                break;
            case MfSegmentKind::Curve:
                add(s.p[0]);
                add(s.p[1]);
                add(s.p[2]);
                break;
            case MfSegmentKind::Close:
                break;
        }
    }
    return length;
}

}  // namespace

// Returns nothing for an invisible pen, so callers that asked for a stroke paint only the fill, or
// nothing at all.
std::optional<MfStroke> GdiPlayer::CurrentStroke() const {
    const GdiPen& pen = state_.pen;
    if (!pen.Visible()) return std::nullopt;
    MfStroke stroke;
    stroke.color = pen.color;
    // Widths scale like coordinates, so a drawing keeps its proportions at any size.
    const double scale = LogicalToPicture().LengthScale();
    // A non-finite product becomes a zero width, and the absolute value turns a negative product
    // into a positive width.
    stroke.width = std::isfinite(pen.width * scale) ? std::fabs(pen.width * scale) : 0;
    stroke.width = std::min(stroke.width, kMaxStrokeWidth);
    // The dash unit is never less than one device pixel, so a thin pen still gets visible dashes:
    // width 0.2 with picturePerPixel 1 gives unit 1, and style 1 gives dashes {6, 2}.
    const double unit = std::max(stroke.width, setup_.picturePerPixel);
    // The low four bits are the pen style; styles 1 to 4 and 8 get fixed patterns scaled by
    // `unit`, and style 7 scales the pen's own entries by the mapping only. Every other style
    // stays solid.
    switch (pen.style & 0x0F) {
        case 1:
            stroke.dash = {6 * unit, 2 * unit};
            break;
        case 2:
        case 8:
            stroke.dash = {unit, unit};
            break;
        case 3:
            stroke.dash = {3 * unit, 2 * unit, unit, 2 * unit};
            break;
        case 4:
            stroke.dash = {3 * unit, unit, unit, unit, unit, unit};
            break;
        case 7:
            for (double entry : pen.userDash) stroke.dash.push_back(std::fabs(entry) * scale);
            break;
        default:
            break;
    }
    // A pattern that never draws or never gaps is a solid line.
    double on = 0, total = 0;
    // Even entries are drawn and odd ones are gaps. Example: {3, 0, 1, 0} gives on 4 and total 4,
    // so there is no gap and the line is solid; {0, 2} never draws and is also solid.
    for (std::size_t i = 0; i < stroke.dash.size(); ++i) {
        if (!std::isfinite(stroke.dash[i])) stroke.dash[i] = 0;
        total += stroke.dash[i];
        if (i % 2 == 0) on += stroke.dash[i];
    }
    // The negated comparisons also clear the pattern when a sum is NaN.
    if (!(on > 0) || !(total > on)) stroke.dash.clear();
    // Bits 0x0F00 pick the end cap, with 0x100 square and 0x200 butt; any other value, including
    // 0, gives round.
    switch (pen.style & 0x0F00) {
        case 0x100:
            stroke.cap = MfLineCap::Square;
            break;
        case 0x200:
            stroke.cap = MfLineCap::Butt;
            break;
        default:
            stroke.cap = MfLineCap::Round;
            break;
    }
    // Bits 0xF000 pick the join, with 0x1000 bevel and 0x2000 miter; any other value gives round.
    switch (pen.style & 0xF000) {
        case 0x1000:
            stroke.join = MfLineJoin::Bevel;
            break;
        case 0x2000:
            stroke.join = MfLineJoin::Miter;
            break;
        default:
            stroke.join = MfLineJoin::Round;
            break;
    }
    stroke.miterLimit = state_.miterLimit;
    return stroke;
}

void GdiPlayer::PaintPicturePath(const MfPath& path, bool fill, bool stroke) {
    // Drops paths with no segments, with any non-finite point, or arriving after the canvas stops
    // accepting drawing.
    if (path.empty() || !FinitePath(path) || !canvas_.Accepting()) return;
    std::optional<MfFill> f;
    // The fill uses the brush and fill mode current at paint time; its second field is true only
    // for poly fill mode 1.
    if (fill && state_.brush.Visible())
        f = MfFill{state_.brush.FillColor(), state_.polyFillMode == 1};
    std::optional<MfStroke> s;
    if (stroke) s = CurrentStroke();
    if (!f && !s) return;
    if (s && !s->dash.empty()) {
        double pattern = 0;
        for (double d : s->dash) pattern += d;
        // The pattern sum is positive here because CurrentStroke keeps only patterns that draw.
        // Example: a control length of 50000 over a pattern of 2 gives 25000 repeats, which is not
        // below 10000, so the line is drawn solid. Infinite or NaN ratios also fail the test.
        if (!(ControlLength(path) / pattern < kMaxDashRepeats)) s->dash.clear();
    }
    canvas_.Paint(path, f ? &*f : nullptr, s ? &*s : nullptr);
}

void GdiPlayer::Emit(MfPath path, bool closed) {
    // Inside an open path, shapes are only collected, already in picture units, so later mapping
    // changes do not move them. Painting waits for FillPath, StrokePath or StrokeAndFillPath.
    if (pathOpen_) {
        if (!path_) path_.emplace();
        // A shape that would push the path past maxPathSegments is dropped whole, never cut
        // partway, and the current point has already moved.
        if (path_->segments.size() + path.segments.size() > limits_.maxPathSegments) return;
        path_->segments.insert(path_->segments.end(), path.segments.begin(), path.segments.end());
        return;
    }
    // Outside a path, every shape is painted at once with the pen; only closed shapes also get the
    // brush.
    PaintPicturePath(path, closed, true);
}

bool GdiPlayer::StartsFigure() const {
    // Outside a path each line is painted as its own path and needs a start point. Inside one, a
    // move is needed only on an empty path or after a closed figure; otherwise the line continues
    // the last figure.
    return !pathOpen_ || !path_ || path_->empty() ||
           path_->segments.back().kind == MfSegmentKind::Close;
}

// The current point is kept in logical units and mapped each time it is used.
void GdiPlayer::MoveTo(MfPoint p) {
    state_.current = p;
    // Outside a path nothing is drawn. Inside one, a lone move is recorded so the next line starts
    // here.
    if (pathOpen_) {
        MfPath move;
        move.MoveTo(ToPicture(p));
        Emit(std::move(move), false);
    }
}

void GdiPlayer::LineTo(MfPoint p) {
    const MfAffine m = LogicalToPicture();
    MfPath path;
    if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
    path.LineTo(m.Apply(p));
    state_.current = p;
    Emit(std::move(path), false);
}

// Uses its own first point and leaves the current point unchanged, unlike PolylineTo.
void GdiPlayer::Polyline(std::span<const MfPoint> points) {
    if (points.size() < 2) return;
    const MfAffine m = LogicalToPicture();
    MfPath path;
    path.MoveTo(m.Apply(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(m.Apply(points[i]));
    Emit(std::move(path), false);
}

void GdiPlayer::PolylineTo(std::span<const MfPoint> points) {
    if (points.empty()) return;
    const MfAffine m = LogicalToPicture();
    MfPath path;
    if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
    for (const MfPoint& p : points) path.LineTo(m.Apply(p));
    state_.current = points.back();
    Emit(std::move(path), false);
}

void GdiPlayer::Polygon(std::span<const MfPoint> points) {
    // A single point still makes a move and a close, which paints nothing visible.
    if (points.empty()) return;  // a polygon without points draws nothing
    const MfAffine m = LogicalToPicture();
    MfPath path;
    path.MoveTo(m.Apply(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(m.Apply(points[i]));
    path.Close();
    Emit(std::move(path), true);
}

void GdiPlayer::PolyPolygon(std::span<const MfPoint> points,
                            std::span<const std::uint32_t> counts) {
    // All figures go into one path and one Emit, so the fill mode decides whether inner figures
    // become holes.
    const MfAffine m = LogicalToPicture();
    MfPath path;
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        // Stops at the first count that asks for more points than remain; `at` never passes
        // `points.size()`, so the subtraction cannot wrap. Example: 5 points with counts {3, 4}
        // draw the first figure and stop.
        if (count > points.size() - at) break;
        if (count > 0) {
            path.MoveTo(m.Apply(points[at]));
            for (std::size_t i = 1; i < count; ++i) path.LineTo(m.Apply(points[at + i]));
            path.Close();
        }
        at += count;
    }
    Emit(std::move(path), true);
}

void GdiPlayer::PolyPolyline(std::span<const MfPoint> points,
                             std::span<const std::uint32_t> counts) {
    const MfAffine m = LogicalToPicture();
    MfPath path;
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        if (count > points.size() - at) break;
        // Figures of zero or one point draw nothing but still consume their points.
        if (count >= 2) {
            path.MoveTo(m.Apply(points[at]));
            for (std::size_t i = 1; i < count; ++i) path.LineTo(m.Apply(points[at + i]));
        }
        at += count;
    }
    Emit(std::move(path), false);
}

void GdiPlayer::PolyBezier(std::span<const MfPoint> points) {
    // A start point and three points a segment; fewer than a whole segment draws nothing.
    if (points.size() < 4) return;
    const MfAffine m = LogicalToPicture();
    MfPath path;
    path.MoveTo(m.Apply(points[0]));
    // Extra points that cannot make a whole segment are ignored. Example: 6 points give one curve
    // through points 1, 2 and 3 from point 0; points 4 and 5 are unused.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        path.CurveTo(m.Apply(points[i]), m.Apply(points[i + 1]), m.Apply(points[i + 2]));
    }
    Emit(std::move(path), false);
}

void GdiPlayer::PolyBezierTo(std::span<const MfPoint> points) {
    if (points.size() < 3) return;  // fewer than three points make no segment
    const MfAffine m = LogicalToPicture();
    MfPath path;
    if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
    std::size_t i = 0;
    for (; i + 2 < points.size(); i += 3) {
        path.CurveTo(m.Apply(points[i]), m.Apply(points[i + 1]), m.Apply(points[i + 2]));
    }
    // `i` is past the last point used, and at least 3 here. Example: 5 points leave `i` at 3, so
    // the current point becomes points[2], not the unused points[4].
    state_.current = points[i - 1];
    Emit(std::move(path), false);
}

void GdiPlayer::PolyDraw(std::span<const MfPoint> points, std::span<const std::uint8_t> types) {
    const MfAffine m = LogicalToPicture();
    MfPath path;
    const std::size_t n = std::min(points.size(), types.size());
    if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
    // A close returns the current point to the start of its figure, which is the current point
    // until a move type arrives.
    MfPoint figureStart = state_.current;
    for (std::size_t i = 0; i < n; ++i) {
        // Only bits 0x06 choose the kind; bit 0x01 closes the figure after the point.
        const std::uint8_t type = types[i] & 0x06;
        if (type == 6) {
            path.MoveTo(m.Apply(points[i]));
            figureStart = points[i];
            state_.current = points[i];
        } else if (type == 2) {
            path.LineTo(m.Apply(points[i]));
            state_.current = points[i];
        } else if (type == 4 && i + 2 < n) {
            path.CurveTo(m.Apply(points[i]), m.Apply(points[i + 1]), m.Apply(points[i + 2]));
            i += 2;
            state_.current = points[i];
        } else {
            break;  // an unknown type or a cut Bezier ends the drawing
        }
        // After a Bezier, `i` is its last point, so that point's type byte carries the close flag.
        if (types[i] & 0x01) {
            path.Close();
            state_.current = figureStart;
        }
    }
    // Points drawn before a bad type or a cut Bezier are still emitted.
    Emit(std::move(path), false);
}

void GdiPlayer::Rectangle(const GdiRect& box) {
    Emit(RectanglePath(LogicalToPicture(), box), true);
}

// Paints fill only, with no pen, and bypasses Emit, so it never joins an open path. All rectangles
// are painted as one path whose fill has its second field false.
void GdiPlayer::FillRects(std::span<const GdiRect> rects, const GdiBrush* brush) {
    if (rects.empty()) return;
    const MfAffine m = LogicalToPicture();
    MfPath path;
    for (const GdiRect& r : rects) {
        MfPath one = RectanglePath(m, r);
        path.segments.insert(path.segments.end(), one.segments.begin(), one.segments.end());
    }
    const GdiBrush& b = brush ? *brush : state_.brush;
    if (!b.Visible() || !FinitePath(path) || !canvas_.Accepting()) return;
    const MfFill fill{b.FillColor(), false};
    canvas_.Paint(path, &fill, nullptr);
}

void GdiPlayer::SetPixel(MfPoint p, MfColor c) {
    const MfAffine m = LogicalToPicture();
    // The dot is one device pixel wide whatever the mapping's scale. With picturePerPixel 1, it is
    // a square reaching half a unit from the mapped point on each side.
    const double half = setup_.picturePerPixel / 2;
    const MfPoint q = m.Apply(p);
    MfPath path;
    path.MoveTo({q.x - half, q.y - half});
    path.LineTo({q.x + half, q.y - half});
    path.LineTo({q.x + half, q.y + half});
    path.LineTo({q.x - half, q.y + half});
    path.Close();
    // Painted with the given colour rather than the brush, and never added to an open path.
    if (!FinitePath(path) || !canvas_.Accepting()) return;
    const MfFill fill{c, false};
    canvas_.Paint(path, &fill, nullptr);
}

// Angles are those of the ellipse's parameter in logical units: p = c + (rx cos t, ry sin t).
void GdiPlayer::AppendArc(MfPath& path, MfPoint c, double rx, double ry, double start, double sweep,
                          bool connect) const {
    const MfAffine m = LogicalToPicture();
    auto at = [&](double t) { return MfPoint{c.x + rx * std::cos(t), c.y + ry * std::sin(t)}; };
    // Cuts the sweep into quarter turns or less, clamped to 1 to 4 pieces. Example: a sweep of
    // 3π/2 gives 3 pieces of π/2.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2))), 1, 4);
    const double step = sweep / pieces;
    // The standard cubic approximation factor for one piece; a quarter turn gives about 0.5523.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // With `connect`, a straight line joins the previous point (a pie's centre, the current point)
    // to the arc's start.
    if (connect) {
        path.LineTo(m.Apply(at(start)));
    } else {
        path.MoveTo(m.Apply(at(start)));
    }
    double t = start;
    for (int i = 0; i < pieces; ++i) {
        const double t2 = t + step;
        const MfPoint p0 = at(t), p3 = at(t2);
        // Control points lie along the tangent (-rx sin t, ry cos t) and are mapped one by one, so
        // rotations and shears bend the arc with the ellipse.
        const MfPoint c1{p0.x - k * rx * std::sin(t), p0.y + k * ry * std::cos(t)};
        const MfPoint c2{p3.x + k * rx * std::sin(t2), p3.y - k * ry * std::cos(t2)};
        path.CurveTo(m.Apply(c1), m.Apply(c2), m.Apply(p3));
        t = t2;
    }
}

// The sweep from `start` to `end` in the arc direction, seen on the output (y up): the logical
// parameter turns the other way when the mapping mirrors.
double GdiPlayer::ArcSweep(double start, double end) const {
    const bool mirrored = LogicalToPicture().Determinant() < 0;
    const bool counterClockwise = state_.arcDirection != 2;
    // Arc direction 2 means clockwise; a mirroring mapping reverses which way the logical
    // parameter must run.
    const bool increasing = counterClockwise != mirrored;
    double sweep = end - start;
    // The result is in (0, 2π] when increasing and in [-2π, 0) otherwise. It is never zero, so
    // equal start and end angles give a full turn.
    if (increasing) {
        while (sweep <= 0) sweep += 2 * kPi;
        while (sweep > 2 * kPi) sweep -= 2 * kPi;
    } else {
        while (sweep >= 0) sweep -= 2 * kPi;
        while (sweep < -2 * kPi) sweep += 2 * kPi;
    }
    return sweep;
}

void GdiPlayer::Ellipse(const GdiRect& box) {
    const MfPoint c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const double rx = std::fabs(box.right - box.left) / 2, ry = std::fabs(box.bottom - box.top) / 2;
    if (!std::isfinite(rx) || !std::isfinite(ry)) return;
    MfPath path;
    // A full turn drawn in the arc direction; the direction matters to the winding of the fill
    // when the ellipse joins other figures in a path.
    AppendArc(path, c, rx, ry, 0, ArcSweep(0, 2 * kPi), false);
    path.Close();
    Emit(std::move(path), true);
}

void GdiPlayer::RoundRect(const GdiRect& box, double cornerWidth, double cornerHeight) {
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    // Corner radii are half the corner size, capped at half the box. Example: box 100 by 50 with
    // corner 30 by 80 gives rx 15 and ry 25.
    const double rx = std::min(std::fabs(cornerWidth) / 2, (right - left) / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, (bottom - top) / 2);
    if (!(rx > 0) || !(ry > 0)) {
        // Falls back to the original, unnormalised box.
        Rectangle(box);
        return;
    }
    // Corners in the order top-right, bottom-right, bottom-left, top-left, each a quarter turn.
    MfPath path;
    const double h = kPi / 2;
    // With logical y growing downwards, angle -π/2 is the top of the top-right corner. The corners
    // always run with increasing angle, whatever the arc direction, and each later corner joins
    // the last with a straight edge.
    AppendArc(path, {right - rx, top + ry}, rx, ry, -h, h, false);
    AppendArc(path, {right - rx, bottom - ry}, rx, ry, 0, h, true);
    AppendArc(path, {left + rx, bottom - ry}, rx, ry, h, h, true);
    AppendArc(path, {left + rx, top + ry}, rx, ry, 2 * h, h, true);
    // The close draws the top edge from the top-left corner back to the start.
    path.Close();
    Emit(std::move(path), true);
}

void GdiPlayer::Arc(ArcKind kind, const GdiRect& box, MfPoint start, MfPoint end) {
    const MfPoint c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const double rx = std::fabs(box.right - box.left) / 2, ry = std::fabs(box.bottom - box.top) / 2;
    // Unlike Ellipse, a box with no width or height draws nothing.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    // The radial points are divided by the radii, so they need not lie on the ellipse; only their
    // direction from the centre matters.
    const double a0 = std::atan2((start.y - c.y) / ry, (start.x - c.x) / rx);
    const double a1 = std::atan2((end.y - c.y) / ry, (end.x - c.x) / rx);
    const double sweep = ArcSweep(a0, a1);
    const MfAffine m = LogicalToPicture();
    MfPath path;
    switch (kind) {
        case ArcKind::Arc:
            AppendArc(path, c, rx, ry, a0, sweep, false);
            Emit(std::move(path), false);
            break;
        case ArcKind::ArcTo: {
            // The line from the current point reaches the arc's start, and the arc's end becomes
            // the current point.
            if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
            AppendArc(path, c, rx, ry, a0, sweep, true);
            state_.current = {c.x + rx * std::cos(a0 + sweep), c.y + ry * std::sin(a0 + sweep)};
            Emit(std::move(path), false);
            break;
        }
        case ArcKind::Chord:
            // The close draws the straight chord from the arc's end back to its start.
            AppendArc(path, c, rx, ry, a0, sweep, false);
            path.Close();
            Emit(std::move(path), true);
            break;
        case ArcKind::Pie:
            // The figure runs from the centre to the arc's start, along the arc, and closes back
            // to the centre.
            path.MoveTo(m.Apply(c));
            AppendArc(path, c, rx, ry, a0, sweep, true);
            path.Close();
            Emit(std::move(path), true);
            break;
    }
}

void GdiPlayer::AngleArc(MfPoint center, double radius, double startDegrees, double sweepDegrees) {
    if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const MfAffine m = LogicalToPicture();
    // Angles count counter-clockwise as seen, and logical y grows downwards.
    const double start = -startDegrees * kPi / 180;
    const double sweep = std::clamp(-sweepDegrees * kPi / 180, -2 * kPi, 2 * kPi);
    MfPath path;
    if (StartsFigure()) path.MoveTo(m.Apply(state_.current));
    const double r = std::fabs(radius);
    // The line to the start point is drawn only with the arc; a zero sweep adds no arc yet still
    // moves the current point to the start point.
    if (sweep != 0) AppendArc(path, center, r, r, start, sweep, true);
    state_.current = {center.x + r * std::cos(start + sweep),
                      center.y + r * std::sin(start + sweep)};
    Emit(std::move(path), false);
}

void GdiPlayer::BeginPath() {
    pathOpen_ = true;
    // Discards any earlier path, whether open or ended.
    path_.emplace();
}

void GdiPlayer::EndPath() {
    // Keeps the collected path for FillPath, StrokePath, StrokeAndFillPath or SelectClipPath;
    // shapes drawn after this paint at once.
    pathOpen_ = false;
}

void GdiPlayer::AbortPath() {
    pathOpen_ = false;
    path_.reset();
}

void GdiPlayer::CloseFigure() {
    // Does nothing outside an open path or on an empty one.
    if (pathOpen_ && path_ && !path_->empty()) path_->Close();
}

void GdiPlayer::FillPath() {
    // Acts only on an ended path and consumes it even when nothing is painted. The brush, pen and
    // fill mode are those current now, but the coordinates were mapped when each shape was
    // recorded.
    if (pathOpen_ || !path_) return;
    PaintPicturePath(*path_, true, false);
    path_.reset();
}

void GdiPlayer::StrokePath() {
    if (pathOpen_ || !path_) return;
    PaintPicturePath(*path_, false, true);
    path_.reset();
}

void GdiPlayer::StrokeAndFillPath() {
    if (pathOpen_ || !path_) return;
    PaintPicturePath(*path_, true, true);
    path_.reset();
}

void GdiPlayer::SelectClipPath(int mode) {
    if (pathOpen_ || !path_) return;
    // The path is consumed before it is checked, so an empty or non-finite path leaves the
    // clipping as it was yet is gone.
    auto clip = std::make_shared<MfPath>(std::move(*path_));
    path_.reset();
    if (clip->empty() || !FinitePath(*clip)) return;
    if (mode == 2 || mode == 3) ResetClip();  // see SelectClipRects
    if (mode == 5) state_.clips.clear();
    // Mode 5 replaces the clipping and mode 1 adds to it; mode 4 and any unknown mode discard the
    // path and leave the clipping unchanged.
    if (mode == 1 || mode == 5) AddClip(std::move(clip));
}

}  // namespace pdf
