// Reading a picture file of any kind the system shows (JPEG, PNG or BMP, told
// by its first bytes): its size from the header alone, the picture limits
// applied before any decoder reserves memory, then the decoder of its kind.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pictures/pixmap.h"

class TStream;

// Reads the picture's size from its header alone; false when the bytes are not
// a JPEG, PNG or BMP picture.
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
PixmapPtr DecodePixmap(const uint8_t* data, int64_t size, int size_hint = 0);
// The same from a file address that TStream opens (a path or "incbin::" name);
// Null for a file ReadPictureFile leaves unread.
PixmapPtr LoadPixmap(const std::string& address, int size_hint = 0);
// The same from the next byte_count bytes of a stream (it advances past them
// when they could be read; ReadPictureFile tells which are).
PixmapPtr LoadPixmapFromStream(TStream& stream, int64_t byte_count, int size_hint = 0);

// Reads the picture file in the next length bytes of the stream into the
// first length bytes of `bytes` (grown as needed): its first bytes, its head
// (kPictureHeadBytes) only when they begin as a JPEG, PNG or BMP picture, and
// the rest only when the file may be read whole for the picture its header
// declares (picture_limits.h). False, with the rest left unread, when it may
// not (a refusal is said) or the stream gives fewer bytes.
bool ReadPictureFile(TStream& stream, int64_t length, std::vector<uint8_t>& bytes);
// DecodePixmap, then Upright by the bytes' own EXIF orientation.
PixmapPtr DecodeUprightPixmap(const uint8_t* data, int64_t size, int size_hint = 0);
