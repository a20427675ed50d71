/*
 * Sends a file to the reader for the format its leading bytes show, passing the caller's limits to
 * each; only the TIFF reader receives pageIndex.
 */
#include "pdf/image/image_reader.h"

#include "pdf/image/bmp_reader.h"
#include "pdf/image/gif_decoder.h"
#include "pdf/image/image_format.h"
#include "pdf/image/jpeg_reader.h"
#include "pdf/image/png_reader.h"
#include "pdf/image/tiff_reader.h"

namespace pdf {

ImageResult ReadImageXObject(std::span<const uint8_t> file, int pageIndex,
                             const ImageLimits& limits) {
    switch (DetectImageFormat(file)) {
        case ImageFormat::Jpeg:
            return ReadJpegImage(file, limits);
        case ImageFormat::Bmp:
            return ReadBmpImage(file, limits);
        case ImageFormat::Png:
            // The PNG, TIFF and GIF readers are objects built for this one call.
            return TPNGReader(limits).Read(file);
        case ImageFormat::Tiff:
            return TPDFTIFF(limits).Read(file, pageIndex);
        case ImageFormat::Gif:
            return TPDFGIFDecoder(limits).Read(file);
        case ImageFormat::PlaceableWmf:
        case ImageFormat::Wmf:
        case ImageFormat::Emf:
            // Drawings, not pixels: the document converts them into forms (AddImage).
            return ImageResult::Failure("a metafile is converted into a form, not read as pixels");
        // Unknown leaves the switch and gets the failure returned after it.
        case ImageFormat::Unknown:
            break;
    }
    return ImageResult::Failure("unknown image format");
}

}  // namespace pdf
