/*
 * Renders one PDF page to an 8-bit grey PGM at 72 dpi with pdftoppm or mutool, then parses the PGM
 * header and keeps the raw samples in a GrayPage, whose DarkPixels counts dark pixels in a
 * rectangle. A failed render or an unexpected file leaves pixels empty and puts the tool's
 * messages in log.
 */
#include "test_gray_page.h"

#include <algorithm>
#include <sstream>

#include "test_tools.h"

namespace pdf::test {

int GrayPage::DarkPixels(int x0, int y0, int x1, int y1) const {
    int dark = 0;
    // The rectangle is clipped to the page, so x0 = -5 and x1 = 10 on a 612-wide page count
    // columns 0 to 9 only.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]) < 128)
                ++dark;
        }
    }
    return dark;
}

GrayPage RenderGray(const std::string& pdfPath, const std::string& folder, Renderer renderer,
                    int page) {
    GrayPage result;
    // pdftoppm with -singlefile adds the .pgm extension itself, while mutool is given the full
    // name, so both renderers leave their file at out + ".pgm".
    const std::string out = folder + (renderer == Renderer::Poppler ? "/poppler" : "/mupdf");
    const std::string n = std::to_string(page);
    const std::string command =
        renderer == Renderer::Poppler
            ? "pdftoppm -gray -r 72 -f " + n + " -l " + n + " -singlefile '" + pdfPath + "' '" +
                  out + "'"
            : "mutool draw -q -r 72 -c gray -o '" + out + ".pgm' '" + pdfPath + "' " + n;
    const ToolResult run = RunTool(command);
    if (run.status != 0) {
        result.log = run.output;
        return result;
    }
    const std::string pgm = ReadFile(out + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int maxValue = 0;
    header >> magic >> result.width >> result.height >> maxValue;
    // The +1 skips the single white-space byte after the max value.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const auto size =
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    // At 72 dpi a 612 x 792 point page needs 484704 sample bytes after the header.
    if (magic != "P5" || maxValue != 255 || pgm.size() < start + size) {
        result.log = "not a grey PGM: " + magic + run.output;
        return result;
    }
    result.pixels = pgm.substr(start, size);
    return result;
}

}  // namespace pdf::test
