// BMP pictures of every header version picture files carry: the old 12-byte
// core header, the classic 40-byte one and the later 52-, 56-, 108- and
// 124-byte ones (colour masks, colour space and profile) image editors write.
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

class PictureInput;

// The picture's size from its headers alone; false when they are damaged or
// describe a kind of BMP this decoder does not read.
bool ProbeBmpSize(PictureInput& input, int& width, int& height);
bool ProbeBmpSize(const uint8_t* data, int64_t size, int& width, int& height);
// Decodes into RGBA: 1, 4 and 8 bits with a colour table (plain or run-length
// coded), 16 and 32 bits with colour masks, 24 bits. The 32-bit byte the colour
// masks leave free, or an alpha mask, makes alpha, unless every pixel's alpha
// is 0: writers that leave the byte empty mean an opaque picture. Null when
// damaged, cut short, or past the picture byte limit; nothing is allocated
// before the file is known to hold every pixel. A size_hint above 0 reduces the
// picture while it is read, by ReductionFactor (picture_reduction.h).
// The rows are read through the file's window.
PixmapPtr DecodeBmp(PictureInput& input, int size_hint = 0);
PixmapPtr DecodeBmp(const uint8_t* data, int64_t size, int size_hint = 0);
