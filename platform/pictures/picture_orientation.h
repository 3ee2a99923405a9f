// Pictures the way they are meant to be seen: a camera stores a photo as its
// sensor saw it and notes in the EXIF Orientation tag how to turn it (a phone
// held upright writes 6: turn a quarter clockwise).
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

// The EXIF orientation, 1 to 8, that a picture file's bytes carry; 1 (as
// stored) when they carry none or a value outside 1 to 8.
int ExifOrientation(const uint8_t* data, int64_t size);

// The picture turned and mirrored as the orientation asks: 2 mirrors it left
// to right, 3 turns it half round, 4 mirrors it top to bottom, 5 mirrors it
// about its top-left to bottom-right diagonal, 6 turns it a quarter
// clockwise, 7 mirrors it about the other diagonal, 8 turns it a quarter
// anticlockwise. The picture itself for 1 and for values outside 1 to 8.
PixmapPtr Upright(const PixmapPtr& picture, int orientation);
