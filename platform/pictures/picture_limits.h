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

// --- what any picture may declare ----------------------------------------------
// The loader checks these on the size a picture's header declares, before any
// decoder reserves memory, and says why it refuses (decoder_messages.h).

// No side of a picture of any kind may be longer than JPEG's own limit: a PNG
// or BMP header can declare two thousand million, and a picture a pixel wide
// and that long costs its rows however little it shows.
constexpr int64_t kLargestPictureSide = 65535;

// Whether each side is at most kLargestPictureSide; a refusal is said.
bool FitsPictureSides(int64_t width, int64_t height);
// Whether the RGBA bytes of the declared picture are within PictureByteLimit():
// for a kind whose rows or pixels are all walked however small the picture is
// shown, its declared size is the only bound on the cost. A refusal is said.
bool FitsDeclaredPictureBytes(int64_t width, int64_t height);
