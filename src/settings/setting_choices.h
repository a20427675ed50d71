// The named choices that index-valued settings select from, in index order.
#pragma once

#include <array>
#include <string_view>

namespace picadex::choices {

// hResampleFilter.
inline constexpr std::array<std::string_view, 12> kResampleFilters{
    "None",     "Triangle", "Hermite", "Bell",       "Spline",   "Lanczos3",
    "Mitchell", "Nearest",  "Linear",  "FastLinear", "Bilinear", "Bicubic"};
// hNormalBMPQ, hNormalPCXQ, hNormalTGAQ.
inline constexpr std::array<std::string_view, 2> kRleCompressions{"UnCompressed",
                                                                  "RLE Compression"};
// hNormalTIFQ.
inline constexpr std::array<std::string_view, 11> kTiffCompressions{
    "UnCompressed", "CCITT1D", "G3FAX1D",  "G3FAX2D", "G4FAX",  "LZW",
    "OLDJPEG",      "JPEG",    "PACKBITS", "ZIP",     "DEFLATE"};
// olPageMode.
inline constexpr std::array<std::string_view, 3> kPageModes{"Page only", "Show the bookmark panel",
                                                            "Show the thumbnail panel"};
// olOpenZoom.
inline constexpr std::array<std::string_view, 12> kOpenZooms{
    "Default", "Fit Page", "Fit Width", "1600%", "800%", "400%",
    "200%",    "150%",     "100%",      "75%",   "50%",  "25%"};
// PageSize (besides empty, meaning the image's size or the custom size).
inline constexpr std::array<std::string_view, 6> kPageSizes{"A3", "A4",     "A5",
                                                            "B5", "Letter", "Legal"};
// LayoutPageNum: images per page; 99 is the custom grid.
inline constexpr std::array<int, 8> kImagesPerPage{1, 2, 3, 4, 6, 9, 16, 99};
// hOutputtype.
inline constexpr std::array<std::string_view, 4> kOutputTypes{
    "High Quality Output", "Small File Size (Color) ", "Small File Size (Monochrome)",
    "Small File Size (Grayscale)"};
// MLastBuildType: the command on the main build button.
inline constexpr std::array<std::string_view, 8> kBuildCommands{
    "Build to One PDF",      "Bulid to One PDF and Email",
    "Build to Muti PDFs",    "Build to Insert PDF",
    "Build Selected to PDF", "E&xport to Image(s)",
    "Build To Mutiple-Tiff", "Build to One Pdf and Upload to FTP"};

}  // namespace picadex::choices
