// What a photo's Exif block (or a TIFF's first directory) states: how its stored pixels are
// turned and mirrored against the upright picture, and the small preview a camera puts beside it.
#pragma once

#include <cstdint>
#include <span>

namespace pdf {

// Values 1 to 8 as the Exif Orientation tag numbers them: 1 as stored, 2 mirrored left-right,
// 3 turned half round, 4 mirrored top-bottom, 5 transposed, 6 to be turned a quarter clockwise,
// 7 transversed, 8 to be turned a quarter counter-clockwise.
inline constexpr int kOrientationUpright = 1;

// The orientation stated by a JPEG or TIFF file; 1 for other files, for none and for a damaged
// or out-of-range statement. Reads only within `file`; a prefix of the file is enough when it
// holds the Exif block.
int ReadImageOrientation(std::span<const std::uint8_t> file);

// The Orientation tag of the first directory of a TIFF structure (a TIFF file, or the body of
// an Exif block); 1 when there is none.
int ReadTiffOrientation(std::span<const std::uint8_t> tiff);

// The JPEG thumbnail of a JPEG file's Exif block (its second directory), as a part of `file`;
// empty when there is none or it does not lie wholly within the block. Its pixels stand as the
// main picture's do.
std::span<const std::uint8_t> ReadExifThumbnail(std::span<const std::uint8_t> file);

// True for orientations 5 to 8, whose upright picture is the stored one with width and height
// exchanged.
constexpr bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

}  // namespace pdf
