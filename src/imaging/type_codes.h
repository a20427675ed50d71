// The program's own file type numbering, shared by image preparation, the build and the export.
#pragma once

#include <string_view>

namespace picadex::imaging {

// Codes 1..11 are fixed; 12 and above number the other formats this layer reads.
enum TypeCode : int {
    kTypeNone = 0,  // not read from a file (for example made from a QImage)
    kTypeTiff = 1,
    kTypeGif = 2,
    kTypeJpeg = 3,
    kTypePcx = 4,
    kTypeBmp = 5,
    kTypeIco = 6,
    kTypeCur = 7,
    kTypePng = 8,
    kTypeWmf = 9,
    kTypeEmf = 10,
    kTypeTga = 11,
    kTypeDcx = 12,
    kTypePsd = 13,
    kTypePnm = 14,
    kTypeWbmp = 15,
    kTypeJp2 = 16,
    kTypeJ2k = 17,
    kTypeDicom = 18,
    kTypeWebp = 19,
};

// The formats the PDF engine embeds from the file itself: TIFF, JPEG, BMP, PNG, WMF, EMF.
// Codes outside 0..255 are never in the set.
bool IsEngineType(int code);

// True for WMF and EMF, whose content is vector drawing rather than pixels.
bool IsMetafileType(int code);

// A short upper-case name ("TIFF", "JPEG", ...), or "unknown".
std::string_view TypeCodeName(int code);

}  // namespace picadex::imaging
