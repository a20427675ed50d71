// The device context: objects, mapping, saved states and clipping.
#include <algorithm>
#include <cmath>

#include "pdf/metafile/gdi_player.h"

namespace pdf {
namespace {

// Extents and denominators must be finite and non-zero, because LogicalToPicture divides by the
// window extent.
bool Usable(double v) {
    return std::isfinite(v) && v != 0;
}

}  // namespace

GdiPlayer::GdiPlayer(MetafileCanvas& canvas, const GdiSetup& setup, const MetafileLimits& limits)
    : canvas_(canvas), setup_(setup), limits_(limits) {
    // The table never grows past maxObjects, whatever the header claims.
    objects_.Reset(std::min<std::size_t>(setup.objectCount, limits.maxObjects));
    // Starting the window at the frame makes the page mapping the identity until the metafile sets
    // its own window.
    if (setup_.windowsMetafile) {
        state_.windowOrg = setup_.frameOrigin;
        state_.windowExt = setup_.frameExtent;
    }
    state_.font.face = "Arial";
}

void GdiPlayer::Select(std::uint32_t index) {
    std::optional<GdiObject> stock;
    const GdiObject* object = nullptr;
    // The high bit marks a stock object only in enhanced metafiles; Windows metafile indexes
    // always go to the table. `stock` holds the built object until the state has copied it.
    if (!setup_.windowsMetafile && (index & 0x80000000u)) {
        stock = StockObject(index);
        if (stock) object = &*stock;
    } else {
        object = objects_.Find(index);
    }
    if (!object) return;
    // A GdiOther matches none of these, so the selected objects stay as they were.
    if (const auto* pen = std::get_if<GdiPen>(object)) state_.pen = *pen;
    if (const auto* brush = std::get_if<GdiBrush>(object)) state_.brush = *brush;
    if (const auto* font = std::get_if<GdiFont>(object)) state_.font = *font;
}

void GdiPlayer::Delete(std::uint32_t index) {
    objects_.Remove(index);
}

void GdiPlayer::SetMapMode(int mode) {
    // Modes outside 1 to 8 are ignored. LogicalToPicture gives mode 1 scale 1.
    if (mode >= 1 && mode <= 8) state_.mapMode = mode;
}

void GdiPlayer::SetWindowOrg(double x, double y) {
    state_.windowOrg = {x, y};
}

void GdiPlayer::SetWindowExt(double x, double y) {
    if (!Usable(x) || !Usable(y)) return;
    state_.windowExt = {x, y};
}

void GdiPlayer::SetViewportOrg(double x, double y) {
    state_.viewportOrg = {x, y};
}

void GdiPlayer::SetViewportExt(double x, double y) {
    if (!Usable(x) || !Usable(y)) return;
    state_.viewportExt = {x, y};
}

void GdiPlayer::OffsetWindowOrg(double dx, double dy) {
    state_.windowOrg = {state_.windowOrg.x + dx, state_.windowOrg.y + dy};
}

void GdiPlayer::OffsetViewportOrg(double dx, double dy) {
    state_.viewportOrg = {state_.viewportOrg.x + dx, state_.viewportOrg.y + dy};
}

void GdiPlayer::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (!Usable(xDenom) || !Usable(yDenom)) return;
    // For example, a 100 by 200 window scaled by 3/2 and 1/4 becomes 150 by 50; a zero result is
    // refused by SetWindowExt.
    SetWindowExt(state_.windowExt.x * xNum / xDenom, state_.windowExt.y * yNum / yDenom);
}

void GdiPlayer::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (!Usable(xDenom) || !Usable(yDenom)) return;
    SetViewportExt(state_.viewportExt.x * xNum / xDenom, state_.viewportExt.y * yNum / yDenom);
}

void GdiPlayer::SetWorldTransform(const MfAffine& m) {
    if (m.Finite() && m.Determinant() != 0) state_.world = m;
}

void GdiPlayer::ModifyWorldTransform(const MfAffine& m, int mode) {
    if (mode == 1) {
        state_.world = MfAffine{};
        return;
    }
    // Modes 2 to 4 must give a finite, invertible result; any other mode changes nothing.
    if (!m.Finite()) return;
    MfAffine next = state_.world;
    if (mode == 2) next = state_.world.After(m);  // the record's transform applies first
    if (mode == 3) next = m.After(state_.world);
    if (mode == 4) next = m;
    if (mode >= 2 && mode <= 4 && next.Finite() && next.Determinant() != 0) state_.world = next;
}

MfAffine GdiPlayer::LogicalToPicture() const {
    const State& s = state_;
    double sx = 1, sy = 1;
    MfPoint origin = s.viewportOrg;
    // In a Windows metafile the window maps onto the frame, whatever the map mode and viewport.
    if (setup_.windowsMetafile) {
        sx = setup_.frameExtent.x / s.windowExt.x;
        sy = setup_.frameExtent.y / s.windowExt.y;
        origin = setup_.frameOrigin;
    } else {
        // For metric modes, the scale is millimetres per unit times device pixels per millimetre,
        // with y negated so logical y grows upward. For example, mode 3 at 4 pixels per mm gives
        // sx 0.04 and sy -0.04.
        auto metric = [&](double mmPerUnit) {
            sx = mmPerUnit * setup_.pixelsPerMmX;
            sy = -mmPerUnit * setup_.pixelsPerMmY;
        };
        switch (s.mapMode) {
            case 2:
                metric(0.1);
                break;
            case 3:
                metric(0.01);
                break;
            case 4:
                metric(0.254);
                break;
            case 5:
                metric(0.0254);
                break;
            case 6:
                metric(25.4 / 1440);
                break;
            case 7:
            case 8:
                sx = s.viewportExt.x / s.windowExt.x;
                sy = s.viewportExt.y / s.windowExt.y;
                if (s.mapMode == 7) {
                    // Isotropic: the smaller scale on both axes, each keeping its sign.
                    const double m = std::min(std::fabs(sx), std::fabs(sy));
                    // For example, sx 2 and sy -3 become 2 and -2.
                    sx = std::copysign(m, sx);
                    sy = std::copysign(m, sy);
                }
                break;
            default:
                break;
        }
    }
    // The window origin lands on the viewport origin. The world transform applies first, then the
    // page mapping, then deviceToPicture.
    const MfAffine page{sx, 0, 0, sy, origin.x - s.windowOrg.x * sx, origin.y - s.windowOrg.y * sy};
    return setup_.deviceToPicture.After(page.After(s.world));
}

void GdiPlayer::SaveState() {
    // States past the limit are not saved, so a later restore reaches an older state.
    if (saved_.size() >= limits_.maxSavedStates) return;
    saved_.push_back(state_);
}

void GdiPlayer::RestoreState(int which) {
    // Negative: that many states back; positive: the n-th saved state.
    std::size_t keep = 0;
    // For example, with 3 saved states, -1 restores the third and keeps two, while 1 restores the
    // first and drops all three. A zero, or a value past the stack, changes nothing.
    if (which < 0) {
        const auto back = static_cast<std::size_t>(-static_cast<std::int64_t>(which));
        if (back > saved_.size()) return;
        keep = saved_.size() - back;
    } else if (which > 0) {
        if (static_cast<std::size_t>(which) > saved_.size()) return;
        keep = static_cast<std::size_t>(which) - 1;
    } else {
        return;
    }
    // The clip lists are compared by path pointer, and the canvas is told only when they differ.
    const bool clipChanged = saved_[keep].clips != state_.clips;
    state_ = std::move(saved_[keep]);
    saved_.resize(keep);
    if (clipChanged) ApplyClip();
}

void GdiPlayer::SetMiterLimit(double limit) {
    // Limits below 1, or not finite, are ignored; larger ones are capped at 100.
    if (std::isfinite(limit) && limit >= 1) state_.miterLimit = std::min(limit, 100.0);
}

void GdiPlayer::ApplyClip() {
    canvas_.SetClip(state_.clips);
}

void GdiPlayer::AddClip(std::shared_ptr<const MfPath> path) {
    // Past maxClipPaths new clips are dropped, which clips the picture less than asked.
    if (state_.clips.size() >= limits_.maxClipPaths) return;
    state_.clips.push_back(std::move(path));
    ApplyClip();
}

void GdiPlayer::IntersectClipRect(const GdiRect& r) {
    auto path = std::make_shared<MfPath>();
    // The corners go through the current mapping now, so later mapping changes do not move this
    // clip.
    path->MoveTo(ToPicture({r.left, r.top}));
    path->LineTo(ToPicture({r.right, r.top}));
    path->LineTo(ToPicture({r.right, r.bottom}));
    path->LineTo(ToPicture({r.left, r.bottom}));
    path->Close();
    AddClip(std::move(path));
}

void GdiPlayer::SelectClipRects(std::span<const GdiRect> rects, int mode) {
    // Copy with no rectangles is the whole picture again.
    if (mode == 5 && rects.empty()) {
        ResetClip();
        return;
    }
    // A union or exclusive-or may show more than before: no clipping shows too much rather
    // than too little. A difference only takes away, so the current clipping stays.
    if (mode == 2 || mode == 3) {
        ResetClip();
        return;
    }
    // Mode 1 adds the rectangles as one more clip to intersect, and mode 5 replaces every clip
    // with them; any other mode changes nothing.
    if (mode != 1 && mode != 5) return;
    auto path = std::make_shared<MfPath>();
    for (const GdiRect& r : rects) {
        path->MoveTo(ToPicture({r.left, r.top}));
        path->LineTo(ToPicture({r.right, r.top}));
        path->LineTo(ToPicture({r.right, r.bottom}));
        path->LineTo(ToPicture({r.left, r.bottom}));
        path->Close();
    }
    if (mode == 5) state_.clips.clear();
    AddClip(std::move(path));
}

void GdiPlayer::ResetClip() {
    // Skips the canvas call when nothing is clipped.
    if (state_.clips.empty()) return;
    state_.clips.clear();
    ApplyClip();
}

}  // namespace pdf
