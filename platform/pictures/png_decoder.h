// PNG pictures read row by row with libpng: every colour type and bit depth, a
// palette, a transparency chunk and Adam7 interlacing, reduced toward a size
// while they are read, so a decode never holds the picture a file declares.
#pragma once

#include <cstdint>

#include "platform/pictures/pixmap.h"

class PictureInput;

// The picture's size from its header chunk alone (its checksum included);
// false when the bytes are no PNG this decoder reads, or a chunk claims more
// bytes than the file holds. The file is read through its window.
bool ProbePngSize(PictureInput& input, int& width, int& height);
bool ProbePngSize(const uint8_t* data, int64_t size, int& width, int& height);
// The same from the file's first bytes alone, which need not hold the rest of
// it: the signature and the header chunk.
bool ProbePngHeaderSize(const uint8_t* data, int64_t size, int& width, int& height);

// Decodes into RGBA: grey, grey with alpha, RGB, RGBA and palette pictures of
// every bit depth they allow (16-bit samples keep their high byte), with their
// transparency chunk. The picture has alpha as FreeImage's reading of it had:
// always for 16-bit grey-alpha and RGBA and for a palette or grey picture with a
// transparency chunk; for 8-bit grey-alpha and RGBA, and RGB with a transparent
// colour, when some pixel is not opaque. A size_hint above 0 reduces the picture
// by ReductionFactor (picture_reduction.h). Null when damaged, cut short before
// its last row, or past the picture limits (picture_limits.h: so libpng's two
// stored rows hold at most 65535 pixels of 16-bit RGBA); a file whose rows are
// all there but whose end chunk is missing or damaged shows (its decoder still
// says so).
PixmapPtr DecodePng(PictureInput& input, int size_hint = 0);
PixmapPtr DecodePng(const uint8_t* data, int64_t size, int size_hint = 0);
