/*
 * Crops an image to a rectangle given by two corners in any order. HeldCropRect sorts the corners
 * and clamps them to the image. Crop uses it to refuse a rectangle that holds no pixels, then has
 * Magick cut the pixels and reset the page offset.
 */
#include <algorithm>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

// The right and bottom edges are exclusive. On a 100x50 image, (120, 10, 30, 60) becomes (30, 10,
// 100, 50). A rectangle lying wholly outside collapses to zero width or height and gives nullopt.
std::optional<CropRect> HeldCropRect(int width, int height, CropRect c) {
    const CropRect held{std::clamp(std::min(c.x1, c.x2), 0, std::max(width, 0)),
                        std::clamp(std::min(c.y1, c.y2), 0, std::max(height, 0)),
                        std::clamp(std::max(c.x1, c.x2), 0, std::max(width, 0)),
                        std::clamp(std::max(c.y1, c.y2), 0, std::max(height, 0))};
    if (held.x2 <= held.x1 || held.y2 <= held.y1) return std::nullopt;
    return held;
}

void Crop(Image& image, int x1, int y1, int x2, int y2) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to crop");
    const std::optional<CropRect> r = HeldCropRect(image.width(), image.height(), {x1, y1, x2, y2});
    if (!r) throw ImageError(ImageErrorKind::InvalidArgument, "the crop rectangle holds no pixels");
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "cropping", [&] {
        impl.pixels.crop(Magick::Geometry(static_cast<size_t>(r->x2 - r->x1),
                                          static_cast<size_t>(r->y2 - r->y1), r->x1, r->y1));
        // Clearing the page geometry drops the offset the cut would otherwise keep inside the old
        // canvas.
        impl.pixels.page(Magick::Geometry(0, 0, 0, 0));
    });
}

}  // namespace picadex::imaging
