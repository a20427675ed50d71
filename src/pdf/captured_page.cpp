// The matrices and drawing sequences of captured pages.
#include "pdf/captured_page.h"

#include <cmath>
#include <numbers>

#include "pdf/painter.h"
#include "pdf/rectangle.h"

namespace pdf {

int NormalizedRotation(std::int64_t rotate) {
    // C++ % keeps the dividend's sign: -90 % 360 is -90, and adding 360 gives 270. 450 gives 90.
    const std::int64_t r = rotate % 360;
    return static_cast<int>(r < 0 ? r + 360 : r);
}

std::optional<TMatrix> CaptureMatrix(int rotation, const TPDFRectangle& box) {
    const double l = box.left(), b = box.bottom(), r = box.right(), t = box.top();
    switch (rotation) {
        case 0:
            return TMatrix{1, 0, 0, 1, 0, 0};
        case 90:
            // x' = y + l − b and y' = −x + b + r, so the corner (right, bottom) lands on (left,
            // bottom). For a 0 0 612 792 box the matrix is 0 -1 1 0 0 612.
            return TMatrix{0, -1, 1, 0, l - b, b + r};
        case 180:
            // x' = −x + l + r and y' = −y + t + b, so the corner (right, top) lands on (left,
            // bottom).
            return TMatrix{-1, 0, 0, -1, l + r, t + b};
        case 270:
            // x' = −y + t + l and y' = x + b − l, so the corner (left, top) lands on (left,
            // bottom).
            return TMatrix{0, 1, -1, 0, t + l, b - l};
        default:
            return std::nullopt;
    }
}

void WriteRotatedCapturedPage(TPDFPainter& painter, const TPDFCapturedPage& page, double x,
                              double y, double w, double h, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    double c = std::cos(radians), s = std::sin(radians);
    // Whole quarter turns are exact, so 90 degrees writes 0 1 -1 0 and not 6e-17.
    if (std::fmod(degrees, 90) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    // These factors stretch the displayed box to the requested size. For example, a 612-point-wide
    // page drawn 306 wide gives sx 0.5.
    const double sx = w / page.pageWidth, sy = h / page.pageHeight;
    painter.AppendLine("q");
    // This rotates about the origin and then moves the origin to (x, y), so the turn pivots on
    // that corner.
    painter.AppendLine(painter.FormatNumber(c) + painter.FormatNumber(s) +
                       painter.FormatNumber(-s) + painter.FormatNumber(c) + " " +
                       painter.FormatNumber(x) + painter.FormatNumber(y) + "cm");
    // Scaled by ten and then by a tenth: one more significant digit of the factor survives the
    // writer's precision. The box's offsets move its lower-left corner onto (x, y).
    painter.AppendLine(painter.FormatNumber(10 * sx) + "0 0 " + painter.FormatNumber(10 * sy) +
                       painter.FormatNumber(-sx * page.xOffset) +
                       painter.FormatNumber(-sy * page.yOffset) + "cm");
    // Undoes the previous matrix's factor of ten, so the net scale is sx by sy.
    painter.AppendLine("0.1 0 0 0.1 0 0 cm");
    painter.AppendLine("/" + page.resourceName + " Do");
    painter.AppendLine("Q");
}

void WritePlainCapturedPage(TPDFPainter& painter, const TPDFCapturedPage& page, double left,
                            double top, double w, double h) {
    const double sx = w / page.pageWidth, sy = h / page.pageHeight;
    painter.AppendLine("q");
    // PDF y grows upward, so the bottom edge sits at top − h. For example, top 700 and h 200 put
    // it at 500, less the scaled box offset.
    painter.AppendLine(painter.FormatNumber(10 * sx) + "0 0 " + painter.FormatNumber(10 * sy) +
                       painter.FormatNumber(left - sx * page.xOffset) +
                       painter.FormatNumber(top - h - sy * page.yOffset) + "cm");
    painter.AppendLine("0.1 0 0 0.1 0 0 cm");
    painter.AppendLine("/" + page.resourceName + " Do");
    painter.AppendLine("Q");
}

}  // namespace pdf
