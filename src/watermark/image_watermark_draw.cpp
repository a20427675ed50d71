// Drawing an image watermark: the picture added once, then placed on each selected page.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/vellix.h"
#include "watermark/image_placement.h"
#include "watermark/image_watermark.h"
#include "watermark/page_loop.h"
#include "watermark/picture_image.h"
#include "watermark/watermark_link.h"

namespace picadex {
namespace {

// The box the turned picture covers on the page (y downwards): its corners turned
// counter-clockwise about the bottom-left one at (x, y).
TLinkBox DrawnBox(const TImageDraw& draw) {
    // The angle arrives in degrees and is turned into radians for std::cos and std::sin.
    const double a = draw.angle * std::numbers::pi / 180;
    double c = std::cos(a), s = std::sin(a);
    // For multiples of 90 degrees, the cosine and sine are rounded to exact -1, 0 or 1. Otherwise,
    // for example, cos(90°) comes out as about 6e-17, and the box edges drift by a tiny fraction.
    if (draw.angle % 90 == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    // The box starts at the anchor corner (x, y), so the loop only needs the other three corners.
    double left = draw.x, right = draw.x, top = draw.y, bottom = draw.y;
    for (const auto& [u, v] : {std::pair{draw.width, 0.0}, std::pair{0.0, draw.height},
                               std::pair{draw.width, draw.height}}) {
        // y grows downwards, so the turned offset is subtracted. Example: width 100, height 50,
        // angle 90 gives c=0 and s=1. The corners land at (x, y-100), (x-50, y) and (x-50, y-100),
        // so the box is x-50..x across and y-100..y down.
        const double x = draw.x + u * c - v * s, y = draw.y - (u * s + v * c);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {left, top, right, bottom};
}

}  // namespace

// The picture is checked and added to the engine once. The transparent colour is applied when the
// picture has no alpha. Then each selected page places and draws it, adds links over the drawn box
// and, in preview, outlines the margin area.
bool TImageWatermark::Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) {
    QStringList* warnings = context.warnings;
    // Each distinct message is kept once, even when the same problem repeats on every page.
    const auto warn = [&](const QString& text) {
        if (warnings && !warnings->contains(text)) *warnings << text;
    };
    if (ImageSteam.isEmpty()) {
        error = QStringLiteral("the watermark has no picture");
        return false;
    }
    const QByteArray bytes = PictureBytes();
    if (bytes.isEmpty()) {
        error = QStringLiteral("the picture's text (ImageSteam) is not valid Base64");
        return false;
    }
    // On failure, false is returned with whatever AddPictureImage wrote into error.
    const TPictureImage picture = AddPictureImage(engine, bytes, TransEnable, error);
    if (!picture.image) return false;
    const TWatermarkLink link = LinkOf(*this);

    // The picture's own transparency wins over the transparent colour.
    if (TransEnable && !picture.hasAlpha) {
        // The colour is packed with red in the low byte, then green, then blue. 0x0000FF gives (1,
        // 0, 0). The same colour is passed as the low and high mask bounds, so exactly one colour
        // is keyed out.
        const auto c = static_cast<std::uint32_t>(TransColor);
        const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0,
                     b = ((c >> 16) & 0xFF) / 255.0;
        if (!picture.keyable || engine.SetImageMask(r, g, b, r, g, b) != 1)
            warn(
                QStringLiteral("the transparent colour cannot be applied to this picture; it "
                               "is drawn without"));
    }
    // The pixel size is read once before the loop and reused for every page's placement.
    const int pixelWidth = engine.ImageWidth(), pixelHeight = engine.ImageHeight();
    int failedPages = 0;
    const bool ok = ForEachSelectedPage(engine, *this, [&](int d) {
        // The picture is selected again on each page before placing it. Returning false makes
        // ForEachSelectedPage report the page as failed.
        if (engine.SelectImage(picture.image) != 1) return false;
        const TIntRect pageRect = PageRectangle(engine, warnings, d);
        const int rotation = NormalizedAngle(engine.PageRotation());
        TImagePlacementInput input;
        input.layout = Layout;
        input.area =
            MarginArea(pageRect, TurnMargins({marTop, marLeft, marRight, marBottom}, rotation));
        // The item's rotation and the page's rotation are added as long long before normalizing,
        // so large stored values cannot overflow. For example, 45 on a page turned 90 gives 135.
        input.angle = NormalizedAngle(static_cast<long long>(Rotation) + rotation);
        input.position = TurnPosition(position, rotation);
        input.drawWidth = imagewidth;
        input.drawHeight = imageheight;
        input.pixelWidth = pixelWidth;
        input.pixelHeight = pixelHeight;
        const TImageDraw draw = PlaceImage(input);
        bool drawn = true;
        // An invisible placement draws nothing but still counts as a success.
        if (draw.visible) {
            drawn =
                engine.DrawRotatedImage(draw.x, draw.y, draw.width, draw.height, draw.angle) == 1;
            if (drawn) AddWatermarkLinks(engine, link, DrawnBox(draw), d, warnings);
        }
        // The margin area is outlined dashed in black. The dash is then reset so later strokes are
        // solid.
        if (context.preview) {
            engine.SetLineColor(0, 0, 0);
            engine.SetLineDash(3, 3);
            engine.DrawBox(input.area.left, input.area.top, input.area.width(), input.area.height(),
                           0);
            engine.SetLineDash(0, 0);
        }
        if (!drawn) ++failedPages;
        return drawn;
    });
    // ok can also be false because of a layer step in ForEachSelectedPage; failedPages tells the
    // two cases apart.
    if (!ok) {
        error = failedPages > 0
                    ? QStringLiteral("the picture could not be drawn on %1 pages").arg(failedPages)
                    : QStringLiteral("the watermark layer could not be finished");
        return false;
    }
    return true;
}

}  // namespace picadex
