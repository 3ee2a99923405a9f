// The kinds of picture the system reads, and what the picture decoder can tell
// from a file's name or its first bytes.
//
// The show's pictures, icons and textures are JPEG, PNG or BMP files. Their
// first bytes say which: bytes that announce anything else never reach a
// decoder, whatever a decoder of another format would make of them.
#pragma once

#include <cstdint>
#include <string>

// The first bytes that tell the kind of a picture: its longest signature.
constexpr int64_t kPictureSignatureBytes = 8;

// The FreeImage format of bytes that begin as a JPEG, PNG or BMP file (a BMP
// of any header version), else FIF_UNKNOWN (-1).
int ReadablePictureFormat(const uint8_t* data, int64_t size);
// True when the bytes begin as a picture the system reads.
bool StartsAsPicture(const uint8_t* data, int64_t size);
// True when the decoder knows a picture format for the file name's extension.
bool IsKnownPictureFileName(const std::string& path);
// True when the file's first bytes are those of a picture the system reads.
bool HasPictureContent(const std::string& path);
