// Pictures written out: PNG bytes for the content file and the icons, and the
// packer's 24-bit re-encoding of a picture in a FreeImage format.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pictures/pixmap.h"

class TStream;

// PNG bytes of the picture at a zlib compression level 0..9; empty on failure.
std::vector<uint8_t> EncodePng(const TPixmap& pixmap, int compression_level);
// The picture's colours, its alpha left out, as a 24-bit picture file in a
// FreeImage format (numbered as FreeImage numbers them) with that format's save
// flags; empty when the format cannot hold it or encoding failed.
std::vector<uint8_t> EncodeOpaque(const TPixmap& pixmap, int format, int flags);
// Writes the PNG bytes to a stream; false when encoding or writing failed.
bool SavePixmapPng(const TPixmap& pixmap, TStream& stream, int compression_level);
