// Points, affine maps and paths of metafile drawing.
#pragma once

#include <cmath>
#include <vector>

namespace pdf {

struct MfPoint {
    double x = 0;
    double y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f (the order of a PDF matrix).
struct MfAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    MfPoint Apply(MfPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Maps a direction: no translation.
    MfPoint ApplyLinear(MfPoint p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    double Determinant() const { return a * d - b * c; }
    // How lengths grow on average: the square root of the area scale.
    double LengthScale() const { return std::sqrt(std::fabs(Determinant())); }
    // This map after `first`: p -> this(first(p)).
    MfAffine After(const MfAffine& first) const {
        return {a * first.a + c * first.b,     b * first.a + d * first.b,
                a * first.c + c * first.d,     b * first.c + d * first.d,
                a * first.e + c * first.f + e, b * first.e + d * first.f + f};
    }
    bool Finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(e) && std::isfinite(f);
    }
};

enum class MfSegmentKind { Move, Line, Curve, Close };

struct MfSegment {
    MfSegmentKind kind = MfSegmentKind::Move;
    MfPoint p[3];  // Move and Line use p[0]; Curve uses all three (control, control, end)
};

struct MfPath {
    std::vector<MfSegment> segments;

    bool empty() const { return segments.empty(); }
    void MoveTo(MfPoint p) { segments.push_back({MfSegmentKind::Move, {p, {}, {}}}); }
    void LineTo(MfPoint p) { segments.push_back({MfSegmentKind::Line, {p, {}, {}}}); }
    void CurveTo(MfPoint c1, MfPoint c2, MfPoint end) {
        segments.push_back({MfSegmentKind::Curve, {c1, c2, end}});
    }
    void Close() { segments.push_back({MfSegmentKind::Close, {}}); }
};

}  // namespace pdf
