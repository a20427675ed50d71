// TPDFImage: an image file turned into an image XObject of a document, and the drawing
// sequences that place it on a page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "pdf/image/image_data.h"

namespace pdf {

class TPDFDocument;
class TPDFDictionary;
class TPDFPainter;
class TPDFStream;
class DataSource;

class TPDFImage {
  public:
    std::string resourceName;  // "VLXRIm" and eight hexadecimal digits
    ImageKind kind = ImageKind::Bitmap;
    int width = 0;
    int height = 0;
    int horizontalResolution = 0;
    int verticalResolution = 0;
    int resolutionUnits = 0;
    // How the stored pixels stand against the upright picture, numbered as the Exif tag; the
    // drawing sequences turn and mirror them upright.
    int orientation = 1;
    bool compress = false;
    TPDFStream* xobject = nullptr;  // the indirect XObject
    TPDFDictionary& dictionary() const;
};

struct AddImageResult {
    TPDFImage* image = nullptr;  // owned by the document's image list
    std::string error;
};

// Reads an image file's bytes and adds it to the document. When `source` is given (a file that
// stays where it is until the save) a JPEG is embedded from it instead of being kept in memory.
AddImageResult AddImage(TPDFDocument& document, std::span<const std::uint8_t> bytes, int pageIndex,
                        std::shared_ptr<DataSource> source = nullptr);

// Names the image and appends it to the document's image list, which owns it.
TPDFImage* RegisterImage(TPDFDocument& document, std::unique_ptr<TPDFImage> image);

// An image XObject of the document made from a reader's description (no soft mask); nullptr
// when it cannot be stored.
TPDFStream* AddImageXObject(TPDFDocument& document, const ImageXObjectData& image, bool compress);

// Where an image lands: the matrix (a b c d e f, row vectors) that takes its unit square to the
// page, in points.
struct TImagePlacement {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// Drawing sequences, in points: the plain one has its top edge at y; the rotated one turns
// about (x, y), the image's bottom-left corner before rotation, by `degrees` counter-clockwise.
// Width and height are those of the upright picture. Both return where the image landed.
TImagePlacement WritePlainImage(TPDFPainter& painter, const TPDFImage& image, double x, double y,
                                double w, double h);
TImagePlacement WriteRotatedImage(TPDFPainter& painter, const TPDFImage& image, double x, double y,
                                  double w, double h, double degrees);

}  // namespace pdf
