// JPEG pictures decoded by libjpeg-turbo straight into a pooled RGBA picture,
// at the DCT scale and quality of FreeImage's own loader (same pixels), but
// without FreeImage's fresh bitmap per picture and its copy into RGBA.
#pragma once

#include <cstdint>

#include "platform/pixmap.h"

enum class JpegDecode {
  kDone,
  // A colour model this decoder does not turn into RGB (CMYK, YCCK): the
  // caller decodes the picture another way.
  kUnsupported,
  // Not a readable JPEG, or larger than the byte limit once decoded.
  kFailed,
};

// Decodes at 1/denominator of the picture's size (1, 2, 4 or 8) into picture.
JpegDecode DecodeJpegRgba(const uint8_t* data, int64_t size, int denominator, PixmapPtr& picture);
