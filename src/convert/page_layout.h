// Where an image goes on its page: the grid cell, gaps, margins, rotation, stretch or fit.
#pragma once

namespace picadex {

struct TLayoutBox {
    double top = 0, left = 0, right = 0, bottom = 0;
};

struct TLayoutInput {
    int imageNumber = 1;  // 1-based position in the job's list
    double pageWidth = 0, pageHeight = 0;
    TLayoutBox pageMargins;  // points
    TLayoutBox cellGaps;     // points
    int imagesPerPage = 1;   // 1, 2, 3, 4, 6, 9, 16, or 99 for the custom grid
    int gridColumns = 1, gridRows = 1;
    int ordering = 0;   // 0 column after column, 1 row after row
    int placement = 0;  // 0 stretch, 1 fit
    double rotationAngle = 0;
    bool autoPortrait = false, autoLandscape = false;
    int imageWidth = 0, imageHeight = 0;  // pixels
    bool pageFromImageSize = false;
    double imageSizeWidth = 0, imageSizeHeight = 0;  // points, for image-size pages
};

// One draw call in top-left coordinates: FitImage(x, y, width, height, 1, 1, fitRotation) when
// fitting, DrawRotatedImage(x, y, width, height, angle) when stretching.
struct TLayoutDraw {
    bool fit = false;
    double x = 0, y = 0, width = 0, height = 0;
    double angle = 0;
    int fitRotation = 0;
};

// Images per page, with anything outside the list counting as one.
int CellsPerPage(int imagesPerPage, int gridColumns, int gridRows);
TLayoutDraw ComputeLayout(const TLayoutInput& input);

}  // namespace picadex
