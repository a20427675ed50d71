// Test helper: the first page of a PDF rendered grey at one pixel a point by poppler or MuPDF,
// to check where something was drawn.
#pragma once

#include <string>

namespace pdf::test {

enum class Renderer { Poppler, MuPdf };

struct GrayPage {
    int width = 0;
    int height = 0;
    std::string pixels;  // one byte a pixel, rows top to bottom
    std::string log;     // the renderer's messages when it failed
    bool empty() const { return pixels.empty(); }
    // Pixels darker than 128 within [x0, x1) x [y0, y1), in points from the top-left corner.
    int DarkPixels(int x0, int y0, int x1, int y1) const;
};

GrayPage RenderGray(const std::string& pdfPath, const std::string& folder, Renderer renderer,
                    int page = 1);

}  // namespace pdf::test
