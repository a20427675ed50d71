// The device context's bitmaps and raster operations.
#include <algorithm>
#include <cmath>

#include "pdf/image/bmp_reader.h"
#include "pdf/metafile/gdi_player.h"
#include "pdf/metafile/record_view.h"

namespace pdf {
namespace {

constexpr std::uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

// Whether a ternary raster operation reads its source: its result differs with the source bit.
bool UsesSource(std::uint32_t rop) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void GdiPlayer::PatternBlit(const GdiRect& rect, std::uint32_t rop) {
    GdiBrush brush;
    switch (rop) {
        case kPatCopy:
            brush = state_.brush;
            break;
        case kBlackness:
            brush.color = {0, 0, 0};
            break;
        case kWhiteness:
            brush.color = {255, 255, 255};
            break;
        default:
            return;  // inversions and other mixes with the output are left out
    }
    const GdiRect one[] = {rect};
    FillRects(one, &brush);
}

void GdiPlayer::DrawBitmap(const Blit& blit) {
    if (!canvas_.Accepting()) return;
    if (!UsesSource(blit.rop) || blit.info.empty()) {
        PatternBlit(blit.dest, blit.rop);
        return;
    }
    if (blit.rop == 0x00AA0029) return;  // leaves the output as it is
    const RecordView info(blit.info);
    const std::uint32_t headerSize = info.U32(0);
    if (headerSize < 12 || !info.Has(0, headerSize)) return;
    // The bitmap as a BMP file: a file header, then the BITMAPINFO and the bits.
    const std::uint64_t total = 14 + std::uint64_t{blit.info.size()} + blit.bits.size();
    if (total > 0xFFFFFFFFu) return;
    std::vector<std::uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file, 2, static_cast<std::uint32_t>(total));
    PutLe32(file, 10, static_cast<std::uint32_t>(14 + blit.info.size()));
    file.insert(file.end(), blit.info.begin(), blit.info.end());
    file.insert(file.end(), blit.bits.begin(), blit.bits.end());

    if (bitmapPixels_ >= limits_.maxTotalBitmapPixels || bitmaps_ >= limits_.maxBitmaps) return;
    ImageLimits imageLimits;
    imageLimits.maxPixels =
        std::min(limits_.maxBitmapPixels, limits_.maxTotalBitmapPixels - bitmapPixels_);
    imageLimits.maxUnpaintedPixels =
        std::min(imageLimits.maxUnpaintedPixels, imageLimits.maxPixels);
    ImageResult read = ReadBmpImage(file, imageLimits);
    std::vector<std::uint8_t>().swap(file);
    if (!read.ok()) return;
    const ImageXObjectData& image = read.image();
    const double w = image.width, h = image.height;
    bitmapPixels_ += std::uint64_t{image.width} * image.height;
    ++bitmaps_;

    double sx = 0, sy = 0, sw = w, sh = h;
    if (!blit.wholeSource) {
        sx = blit.srcX;
        sw = blit.srcWidth;
        sh = blit.srcHeight;
        // Rows stored top-down (a negative height) count from the top whatever the record.
        const bool topDown = headerSize > 12 && info.I32(8) < 0;
        sy = blit.sourceFromBottom && !topDown ? h - blit.srcY - blit.srcHeight : blit.srcY;
    }
    if (!(std::fabs(sw) > 0) || !(std::fabs(sh) > 0)) return;
    const GdiRect& d = blit.dest;
    const double dw = d.right - d.left, dh = d.bottom - d.top;
    // The picture's unit square (row 0 at t = 1) to logical units.
    const MfAffine unitToLogical{
        w * dw / sw, 0, 0, -h * dh / sh, d.left - sx * dw / sw, d.top + (h - sy) * dh / sh};
    const MfAffine m = LogicalToPicture();
    const MfAffine placement = m.After(unitToLogical);
    if (!placement.Finite() || placement.Determinant() == 0) return;
    MfPath clip;
    if (!blit.wholeSource) {
        clip.MoveTo(m.Apply({d.left, d.top}));
        clip.LineTo(m.Apply({d.right, d.top}));
        clip.LineTo(m.Apply({d.right, d.bottom}));
        clip.LineTo(m.Apply({d.left, d.bottom}));
        clip.Close();
    }
    canvas_.Image(image, placement, clip);
}

}  // namespace pdf
