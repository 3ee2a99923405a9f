// The one set of limits every picture decode obeys, whoever made the file:
// what a picture may declare and what a decode may hold while it reads.
#pragma once

#include <cstdint>
#include <string>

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

// --- JPEG -----------------------------------------------------------------------
// A JPEG of several scans keeps coefficients for the whole picture, and an
// arithmetic-coded one decodes any number of blocks from almost no bits: for
// them the declared size is the only bound on the cost, so the picture may
// declare at most PictureByteLimit() of RGBA bytes. A sequential Huffman-coded
// JPEG stops where its data does, so only its scaled output is bounded.
//
// Scans read at most: real encoders write 6 (grey) to 18 (CMYK, four
// components); the format allows thousands, each a pass over its blocks.
constexpr int kJpegScanLimit = 100;
// Passes over the picture's blocks that its scans may make in all: the scripts
// of real encoders make at most 6 (every block in the two DC scans, then its
// component's AC bands and refinements); an AC scan of nothing but
// end-of-band runs is a pass for a few bytes, and an arithmetic-coded scan
// without data a pass for none.
constexpr int kJpegBlockPasses = 16;
// The coefficients of a picture of several scans may take this floor and 16
// bytes for every byte of its file. Past that, libjpeg's arrays of 128 bytes a
// block give way to a compact store of 3 bytes a block and 3 for each
// non-zero coefficient, which Huffman coding spends at least two bits on: no
// Huffman file passes the limit there. Arithmetic coding can make
// coefficients from nothing; its scans stop at the limit.
constexpr int64_t kJpegCoefficientFloor = int64_t{64} * 1024 * 1024;
constexpr int64_t kJpegCoefficientBytesPerFileByte = 16;

// Whether a JPEG whose cost only its declared size bounds (`kind` names why:
// "in several scans", "coded arithmetically") fits the picture byte limit; a
// refusal is reported with the decoder's words.
bool FitsJpegDeclaredSize(int64_t width, int64_t height, const std::string& kind);
