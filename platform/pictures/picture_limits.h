// The one set of limits every picture decode obeys, whoever made the file:
// what a picture may declare and what a decode may hold while it reads.
#pragma once

#include <cstdint>

// Pictures whose RGBA copy would take more than this many bytes are treated as
// undecodable (a small file can declare an enormous size).
void SetPictureByteLimit(int64_t bytes);
int64_t PictureByteLimit();

// A decode made toward a size never makes more than this many bytes of picture
// (or of picture and running sums): a picture long and thin enough to need
// more gives up some resolution for it. At the largest texture (2048) a photo
// of up to 16:9 needs at most 120 MB whole before its reduction starts, so no
// photo loses detail to the cap.
constexpr int64_t kReducedDecodeByteCap = int64_t{128} * 1024 * 1024;

// Whether the RGBA picture of that size takes at most limit bytes; a picture
// refused for its size is logged.
bool FitsPictureBytes(int64_t width, int64_t height, int64_t limit);
