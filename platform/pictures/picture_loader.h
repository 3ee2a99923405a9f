// Reading a picture file of any kind the system shows (JPEG, PNG or BMP, told
// by its first bytes): its size from the header alone, the picture limits
// applied before any decoder reserves memory, then the decoder of its kind.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pictures/pixmap.h"

class PictureInput;
class TStream;

// A picture file is read through its window (picture_input.h), never whole:
// each function below that takes bytes in memory reads them the same way.

// Reads the picture's size from its header alone; false when the bytes are not
// a JPEG, PNG or BMP picture.
bool ProbePictureSize(PictureInput& input, int& width, int& height);
bool ProbePictureSize(const uint8_t* data, int64_t size, int& width, int& height);

// Decodes a picture into RGBA. size_hint > 0 decodes toward a size: the
// smallest picture whose longer side is still at least size_hint, a JPEG at
// 1/1, 1/2, 1/4 or 1/8 (DCT scaling), a PNG or BMP at 1/f for any whole f
// (each pixel the average of an f x f cell, picture_reduction.h), and never
// more than kReducedDecodeByteCap: a very long thin picture gives up some
// resolution for it (a JPEG that passes the cap at 1/8 is refused). Null when
// the bytes are no JPEG, PNG or BMP picture, are damaged, or the picture passes
// the byte limit (a PNG or BMP by the size it declares, a JPEG by the size of
// its scale, and by the size it declares when in several scans or
// arithmetic-coded).
PixmapPtr DecodePixmap(PictureInput& input, int size_hint = 0);
PixmapPtr DecodePixmap(const uint8_t* data, int64_t size, int size_hint = 0);
// The same from a file address that TStream opens (a path or "incbin::" name);
// Null for a file MayDecodePictureFile refuses.
PixmapPtr LoadPixmap(const std::string& address, int size_hint = 0);
// The same from the next byte_count bytes of a stream, which it then moves
// past, decoded or not.
PixmapPtr LoadPixmapFromStream(TStream& stream, int64_t byte_count, int size_hint = 0);

// Whether a picture file is one the decoders may read: its first bytes begin
// as a JPEG, PNG or BMP picture, and a file longer than
// kPictureFileSlackBytes declares its size in its head (kPictureHeadBytes)
// and could be filled by that picture (picture_limits.h). Only those bytes are
// read; a refusal of a long file is said.
bool MayDecodePictureFile(const PictureInput& input);
// DecodePixmap, then Upright by the file's own EXIF orientation (read from
// its head).
PixmapPtr DecodeUprightPixmap(PictureInput& input, int size_hint = 0);
PixmapPtr DecodeUprightPixmap(const uint8_t* data, int64_t size, int size_hint = 0);
