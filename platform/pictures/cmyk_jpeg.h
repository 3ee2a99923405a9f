// JPEGs of the colour models our libjpeg-turbo decode leaves (CMYK and YCCK,
// as print work and some scanners write them), read by FreeImage, which turns
// them into RGB.
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

// Decodes at the DCT scale whose longer side is scaled_longer (0: full size).
// Null when FreeImage cannot read it or the result passes the picture byte
// limit. The caller has checked the header and the size already.
PixmapPtr DecodeCmykJpeg(const uint8_t* data, int64_t size, int scaled_longer);
