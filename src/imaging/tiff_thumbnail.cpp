/*
 * Builds a thumbnail of a TIFF's first page without holding the whole page. LoadReducedTiff checks
 * the page size against the imaging limits and works out an output size that fits the box; for
 * orientations 5 to 8 the box is transposed. It then reads the page as stored through libtiff's
 * RGBA reader, one strip or one row of tiles at a time. Every row goes in order to Shrinker, which
 * averages each source pixel into the output pixel it falls in and writes an output row once the
 * source moves past it. The finished picture is turned with the orientation tag only when upright
 * is asked.
 */
#include "imaging/tiff_thumbnail.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/image_error.h"
#include "imaging/imaging_limits.h"
#include "imaging/internal/tiff_open.h"
#include "imaging/qimage_conversion.h"

namespace picadex::imaging {

namespace {

std::string Quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

// Box-filters source rows, arriving top to bottom, into the rows of a smaller picture.
class Shrinker {
  public:
    // Source column x maps to output column x * outWidth / width. With width 10 and outWidth 4 the
    // columns go 0,0,0,1,1,2,2,2,3,3, so perColumn_ becomes 3,2,3,2.
    Shrinker(uint32_t width, uint32_t height, int outWidth, int outHeight, bool alpha)
        : height_(height),
          out_(outWidth, outHeight, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888),
          column_(width),
          perColumn_(static_cast<size_t>(outWidth)),
          sums_(static_cast<size_t>(outWidth) * 4) {
        for (uint32_t x = 0; x < width; ++x) {
            column_[x] =
                static_cast<uint32_t>(uint64_t{x} * static_cast<uint64_t>(outWidth) / width);
            ++perColumn_[column_[x]];
        }
    }

    // A QImage that could not be allocated is null.
    bool valid() const { return !out_.isNull(); }

    // One source row of ABGR pixels as libtiff packs them.
    void addRow(uint32_t y, const uint32_t* pixels) {
        // Rows must arrive in rising y: each change of target row writes out the previous one, and
        // nothing can be added to it afterwards.
        const int target =
            static_cast<int>(uint64_t{y} * static_cast<uint64_t>(out_.height()) / height_);
        if (target != row_) flush(target);
        for (size_t x = 0; x < column_.size(); ++x) {
            // Four running sums (R, G, B, A) per output column.
            uint64_t* sum = &sums_[size_t{column_[x]} * 4];
            const uint32_t p = pixels[x];
            sum[0] += TIFFGetR(p);
            sum[1] += TIFFGetG(p);
            sum[2] += TIFFGetB(p);
            sum[3] += TIFFGetA(p);
        }
        // Counts the source rows folded into the current output row.
        ++rows_;
    }

    QImage finish() {
        // Writes out the last output row; -1 marks that no row is open.
        flush(-1);
        return out_;
    }

  private:
    // Each output value is the sum divided by source columns times source rows, rounded to the
    // nearest. For example, a sum of 10 over n = 4 gives (10 + 2) / 4 = 3. Before the first row,
    // when row_ is -1, nothing is written.
    void flush(int next) {
        if (row_ >= 0 && rows_ > 0) {
            uchar* line = out_.scanLine(row_);
            for (size_t x = 0; x < perColumn_.size(); ++x) {
                const uint64_t n = perColumn_[x] * rows_;
                for (size_t c = 0; c < 4; ++c) {
                    line[x * 4 + c] = static_cast<uchar>(n ? (sums_[x * 4 + c] + n / 2) / n : 0);
                }
            }
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        rows_ = 0;
        row_ = next;
    }

    uint32_t height_;
    QImage out_;
    std::vector<uint32_t> column_;     // output column of each source column
    std::vector<uint64_t> perColumn_;  // source columns in each output column
    std::vector<uint64_t> sums_;
    uint64_t rows_ = 0;
    int row_ = -1;
};

}  // namespace

ReducedTiff LoadReducedTiff(const QString& path, QSize box, bool upright) {
    // An empty box would make the scale 0.
    if (box.isEmpty()) throw ImageError(ImageErrorKind::InvalidArgument, "empty thumbnail box");
    std::string lastError;
    // "m": read, not mapped; a mapped file would count in full against the process.
    const internal::TiffHandle tiff = internal::OpenTiffFile(path, lastError, "rm");
    TIFF* tif = tiff.get();
    auto fail = [&](ImageErrorKind kind, const std::string& what) {
        throw ImageError(kind, Quoted(path) + ": " + what +
                                   (lastError.empty() ? std::string() : " (" + lastError + ")"));
    };

    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const ImagingLimits& limits = CurrentImagingLimits();
    if (width == 0 || height == 0) fail(ImageErrorKind::Corrupt, "the page has no pixels");
    if (width > limits.MaxWidth || height > limits.MaxHeight ||
        uint64_t{width} * height > limits.MaxPixels) {
        fail(ImageErrorKind::LimitExceeded, "the page claims " + std::to_string(width) + " x " +
                                                std::to_string(height) +
                                                " pixels, more than the limits allow");
    }
    uint16_t bits = 1, samples = 1, orientation = ORIENTATION_TOPLEFT, extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // A tag value outside 1 to 8 is treated as 1.
    if (orientation < 1 || orientation > 8) orientation = ORIENTATION_TOPLEFT;
    char why[1024] = {};

    ReducedTiff result;
    // Without upright, orientation 1 is used, so no turning is done and the sizes stay as stored.
    result.orientation = upright ? orientation : 1;
    // Orientations 5 to 8 swap the axes, so the box is laid over the stored page transposed: a
    // 200x100 box with orientation 6 becomes 100x200.
    const bool swapped = result.orientation >= 5;
    const QSize stored = swapped ? box.transposed() : box;
    // The scale never exceeds 1, so pages are never enlarged. A 4000x3000 page in a 200x200 box
    // gets 0.05, which gives 200x150.
    const double scale =
        std::min({1.0, stored.width() / double(width), stored.height() / double(height)});
    // At least one pixel per side: a 10000x10 page in a 100-pixel box gets a height of 0.1, which
    // becomes 1.
    const int outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    Shrinker shrinker(width, height, outWidth, outHeight, extraCount > 0);
    if (!shrinker.valid()) fail(ImageErrorKind::LimitExceeded, "no memory for the thumbnail");

    // A band of rows at a time: one strip, or one row of tiles. The page is read as stored
    // (libtiff would otherwise apply the flips of the orientation, and only those).
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tif, 0, why)) fail(ImageErrorKind::Unsupported, why);
    // TIFFRGBAImageEnd runs on every exit, including when fail() throws.
    const std::unique_ptr<TIFFRGBAImage, decltype(&TIFFRGBAImageEnd)> end(&reader,
                                                                          TIFFRGBAImageEnd);
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    // Stays the full height if a tiled page has no tile length tag.
    uint32_t band = height;
    if (TIFFIsTiled(tif)) {
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
    }
    // A band of 0 becomes 1, and one taller than the page becomes the page height.
    band = std::clamp<uint32_t>(band, 1, height);
    std::vector<uint32_t> rows(size_t{width} * band);
    for (uint32_t top = 0; top < height; top += band) {
        // The last band may be shorter: with height 1000 and band 64, the band at top 960 has 40
        // rows.
        const uint32_t count = std::min(band, height - top);
        // Tells TIFFRGBAImageGet where to start, so each call reads the next band instead of the
        // first.
        reader.row_offset = static_cast<int>(top);
        reader.col_offset = 0;
        if (!TIFFRGBAImageGet(&reader, rows.data(), width, count)) {
            fail(ImageErrorKind::Corrupt, "unreadable strip");
        }
        // Rows go in rising y, as Shrinker needs.
        for (uint32_t r = 0; r < count; ++r) shrinker.addRow(top + r, &rows[size_t{r} * width]);
    }
    result.image = Oriented(shrinker.finish(), result.orientation);
    result.width = static_cast<int>(swapped ? height : width);
    result.height = static_cast<int>(swapped ? width : height);
    // For example, 8 bits times 3 samples is 24.
    result.bitsPerPixel = bits * samples;
    return result;
}

}  // namespace picadex::imaging
