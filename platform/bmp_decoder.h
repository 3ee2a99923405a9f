// BMP pictures whose info header is one of the later, longer kinds (52, 56,
// 108 or 124 bytes: the colour masks, colour space and profile headers that
// image editors write by default). FreeImage reads only the 12-, 40- and
// 64-byte headers; these are read here.
#pragma once

#include <cstdint>

#include "platform/pixmap.h"

// True when the bytes start like a BMP file with one of the later headers.
bool IsLaterBmp(const uint8_t* data, int64_t size);
// The picture's size from its headers alone; false when they are damaged or
// describe a kind of BMP this decoder does not read.
bool ProbeLaterBmpSize(const uint8_t* data, int64_t size, int& width, int& height);
// Decodes into RGBA: 1, 4 and 8 bits with a colour table, 16 and 32 bits
// with colour masks (an alpha mask makes alpha, unless every pixel's alpha is
// 0: writers that leave the byte empty mean an opaque picture), 24 bits, and
// run-length coded 4 and 8 bits (handed to FreeImage with the header it
// reads). Null when damaged, cut short, or past the picture byte limit.
PixmapPtr DecodeLaterBmp(const uint8_t* data, int64_t size);
