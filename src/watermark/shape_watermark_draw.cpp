// Drawing a shape watermark: stroke and fill, dashes, and the shape placed on each page.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pdf/vellix.h"
#include "watermark/page_loop.h"
#include "watermark/shape_placement.h"
#include "watermark/shape_watermark.h"
#include "watermark/watermark_link.h"

namespace picadex {
namespace {

struct TRgb {
    double r, g, b;
};

TRgb Components(int colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0};
}

// Dash and gap lengths in points; 0 for a solid line.
double DashOf(TShapeWatermark::TDashStyle style) {
    switch (style) {
        case TShapeWatermark::ds_dd:
            return 2;
        case TShapeWatermark::ds_md:
            return 4;
        case TShapeWatermark::ds_ld:
            return 6;
        default:
            return 0;
    }
}

// What a link over the drawn shape covers: the rectangle its end points span (rounded) for a
// line, widened by half the stroke (at least a point) so that a level or upright line still
// gets a link one can click; the box drawn for boxes and ellipses.
TLinkBox ShapeLinkBox(const TShapeDraw& s, int lineWeight) {
    switch (s.type) {
        case TShapeWatermark::st_line: {
            const double pad = std::max(lineWeight / 2.0, 1.0);
            return {std::min(std::round(s.x1), std::round(s.x2)) - pad,
                    std::min(std::round(s.y1), std::round(s.y2)) - pad,
                    std::max(std::round(s.x1), std::round(s.x2)) + pad,
                    std::max(std::round(s.y1), std::round(s.y2)) + pad};
        }
        case TShapeWatermark::st_box:
            return {s.x1, s.y1, s.x1 + s.x2, s.y1 + s.y2};
        default:
            return {s.x1 - s.x2 / 2, s.y1 - s.y2 / 2, s.x1 + s.x2 / 2, s.y1 + s.y2 / 2};
    }
}

}  // namespace

bool TShapeWatermark::Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) {
    QStringList* warnings = context.warnings;
    const TWatermarkLink link = LinkOf(*this);
    const TRgb line = Components(LineColor), fill = Components(FillColor);
    const double dash = DashOf(lineDashStyle);
    const int options = Fill ? 2 : 0;
    int failedPages = 0;
    const bool ok = ForEachSelectedPage(engine, *this, [&](int d) {
        const TIntRect pageRect = PageRectangle(engine, warnings, d);
        const int rotation = NormalizedAngle(engine.PageRotation());
        TShapePlacementInput input;
        input.type = Shapetype;
        input.layout = Layout;
        input.area =
            MarginArea(pageRect, TurnMargins({marTop, marLeft, marRight, marBottom}, rotation));
        input.angle = NormalizedAngle(static_cast<long long>(Rotation) + rotation);
        input.pageRotation = rotation;
        input.position = TurnPosition(position, rotation);
        input.shapeWidth = ShapeWidth;
        input.shapeHeight = ShapeHeight;

        bool drawn = engine.SetLineColor(line.r, line.g, line.b) == 1 &&
                     (!Fill || engine.SetFillColor(fill.r, fill.g, fill.b) == 1) &&
                     engine.SetLineWidth(std::max(LineWeight, 0)) == 1 &&
                     engine.SetLineDash(dash, dash > 0 ? 2 : 0) == 1;
        // An area with no room has nothing to draw in.
        if (drawn && input.area.width() > 0 && input.area.height() > 0) {
            const TShapeDraw s = PlaceShape(input);
            switch (s.type) {
                case st_line:
                    drawn = engine.DrawLine(s.x1, s.y1, s.x2, s.y2) == 1;
                    break;
                case st_box: {
                    // A radius beyond half the shorter side would fold the corners over.
                    const double radius = std::clamp(ArcRadius, 0.0, std::min(s.x2, s.y2) / 2);
                    drawn = engine.DrawRoundedBox(s.x1, s.y1, s.x2, s.y2, radius, options) == 1;
                    break;
                }
                default:
                    drawn = engine.DrawEllipse(s.x1, s.y1, s.x2, s.y2, options) == 1;
                    break;
            }
            if (drawn) AddWatermarkLinks(engine, link, ShapeLinkBox(s, LineWeight), d, warnings);
        }
        if (context.preview) {
            engine.SetLineColor(0, 0, 0);
            engine.SetLineWidth(1);
            engine.SetLineDash(3, 3);
            engine.DrawBox(input.area.left, input.area.top, input.area.width(), input.area.height(),
                           0);
        }
        engine.SetLineDash(0, 0);
        if (!drawn) ++failedPages;
        return drawn;
    });
    if (!ok) {
        error = failedPages > 0
                    ? QStringLiteral("the shape could not be drawn on %1 pages").arg(failedPages)
                    : QStringLiteral("the watermark layer could not be finished");
        return false;
    }
    return true;
}

}  // namespace picadex
