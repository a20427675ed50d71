// TPDFCapturedPage: a page turned into a form XObject, and the matrices that place it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pdf {

class TPDFPainter;
class TPDFRectangle;

struct TPDFCapturedPage {
    std::string resourceName;  // "VLXRXO" and eight hexadecimal digits
    std::int32_t formNumber = 0;
    // The captured box as displayed: width and height swap for a quarter turn.
    double pageWidth = 0, pageHeight = 0;
    // Left and bottom of the captured box in the form's space.
    double xOffset = 0, yOffset = 0;
};

using TMatrix = std::array<double, 6>;

// The form matrix that turns a page's content upright with the displayed area's lower-left
// corner at the box's (left, bottom); nothing for a rotation that is not a quarter turn.
std::optional<TMatrix> CaptureMatrix(int rotation, const TPDFRectangle& box);

// A "Rotate" value brought into 0..359.
int NormalizedRotation(std::int64_t rotate);

// Draws the form with its displayed lower-left corner at (x, y) in points, w by h, turned
// counter-clockwise by `degrees` about that corner. The box's offsets are compensated, so a page
// whose box is not at the origin lands where asked.
void WriteRotatedCapturedPage(TPDFPainter& painter, const TPDFCapturedPage& page, double x,
                              double y, double w, double h, double degrees);
// Draws the form w by h with its top-left corner at (left, top) in points.
void WritePlainCapturedPage(TPDFPainter& painter, const TPDFCapturedPage& page, double left,
                            double top, double w, double h);

}  // namespace pdf
