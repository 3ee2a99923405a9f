// JPEG pictures decoded by libjpeg-turbo straight into a pooled RGBA picture,
// at the DCT scale and quality of FreeImage's own loader (same pixels), but
// without FreeImage's fresh bitmap per picture and its copy into RGBA.
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

// The picture's size from its headers (the segments before the picture data);
// false when they are damaged or hold no frame.
bool ProbeJpegSize(const uint8_t* data, int64_t size, int& width, int& height);

// Decodes at 1/denominator of the picture's size (1, 2, 4 or 8). Null when
// this decoder cannot read it: a colour model it does not turn into RGB (CMYK,
// YCCK: other_colour_model is set, and the caller leaves the picture to
// FreeImage, which reads those), damage, a picture past the byte limit, or a
// picture of several scans (progressive) far larger than its file can hold,
// which would cost its whole size in memory however small it is asked for.
PixmapPtr DecodeJpegRgba(const uint8_t* data, int64_t size, int denominator, bool& other_colour_model);
