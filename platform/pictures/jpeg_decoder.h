// JPEG pictures decoded by libjpeg-turbo straight into a pooled RGBA picture,
// at the DCT scale and quality of FreeImage's own loader (same pixels), but
// without FreeImage's fresh bitmap per picture and its copy into RGBA. Every
// colour model a JPEG has comes this way (Adobe's inverted CMYK and YCCK
// turned into RGB as FreeImage turns them, other CMYK as it stands), so every
// limit applies to every JPEG.
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

class PictureInput;

// The picture's size from its headers (the segments before the picture data);
// false when they are damaged or hold no frame.
// Both read the file through its window, from its start.
bool ProbeJpegSize(PictureInput& input, int& width, int& height);
bool ProbeJpegSize(const uint8_t* data, int64_t size, int& width, int& height);

// How the coefficients of a picture of several scans are kept: in libjpeg's
// arrays while they are within what the file's bytes account for and compact
// past that, or compact whatever their size.
enum class JpegCoefficients { kAsTheyFit, kCompact };

// Decodes at 1/denominator of the picture's size (1, 2, 4 or 8). Null when it
// is damaged past its headers' start, is of a colour model with no RGB (two
// components), its scaled picture passes the byte limit, or it is of several
// scans or arithmetic-coded and declares more than the limit (their cost
// follows the declared size, however small the file). Data that ends early
// ends the decode: the rest of a single scan comes out mid-grey, and a picture
// of several scans shows the scans that came; so do those with more scans, or
// scans that visit more blocks, than any encoder writes (picture_limits.h),
// with the decoder's words. Damage within a scan of several leaves the rest of
// that scan without data, and the scans after it are read, unless the damage
// is a marker that starts a picture: the scans end there.
PixmapPtr DecodeJpegRgba(PictureInput& input, int denominator,
                         JpegCoefficients coefficients = JpegCoefficients::kAsTheyFit);
PixmapPtr DecodeJpegRgba(const uint8_t* data, int64_t size, int denominator,
                         JpegCoefficients coefficients = JpegCoefficients::kAsTheyFit);
