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

// Whether the RGBA picture of that size takes at most limit bytes; a refusal
// is said.
bool FitsPictureBytes(int64_t width, int64_t height, int64_t limit);

// --- what a picture file may take -----------------------------------------------
// A picture file is decoded through a window of fixed size (picture_input.h),
// so its length costs no memory; it costs time, as a decode may read on to
// its end. A file of up to kPictureFileSlackBytes is decoded; a longer one only
// when the picture its header declares could fill it:
// kPictureFileBytesPerPixel for each of its pixels (a 16-bit RGBA PNG left
// uncompressed, a JPEG of noise at the highest quality, take less) and the
// slack for what a file carries beside its pixels (colour profiles, metadata,
// previews). A record of a gigabyte whose header declares a small picture is
// refused with its bytes unread.
constexpr int64_t kPictureFileSlackBytes = int64_t{32} * 1024 * 1024;
constexpr int64_t kPictureFileBytesPerPixel = 8;
// A longer file must declare its picture's size within its first bytes.
constexpr int64_t kPictureHeadBytes = int64_t{1} << 20;

// Whether a picture file of file_bytes may be decoded when its header
// declares width x height pixels; a refusal is said.
bool FitsPictureFileBytes(int64_t file_bytes, int64_t width, int64_t height);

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
// shown (a PNG, a BMP, a JPEG in several scans or coded arithmetically), its
// declared size is the only bound on the cost. A refusal is said, with `kind`
// ("in several scans") when the kind is why.
bool FitsDeclaredPictureBytes(int64_t width, int64_t height, const std::string& kind = "");

// --- JPEG -----------------------------------------------------------------------
// A JPEG of several scans keeps coefficients for the whole picture, and an
// arithmetic-coded one decodes any number of blocks from almost no bits: for
// them the declared size is the only bound on the cost, so the picture may
// declare at most PictureByteLimit() of RGBA bytes. A sequential Huffman-coded
// JPEG stops where its data does, so only its scaled output is bounded.
//
// Scans read at most: the default scripts of real encoders write 6 (grey) to
// 18 (CMYK, four components), a script of one's own (jpegtran -scans) at most
// 100; the format allows thousands, each a pass over its blocks.
constexpr int kJpegScanLimit = 100;
// The blocks a picture's scans may pass over in all, what a flood of scans
// costs (an AC scan of nothing but end-of-band runs is a pass for a few bytes,
// an arithmetic-coded scan without data a pass for none): kJpegBlockPasses
// passes over the picture's own blocks (the default scripts of real encoders
// make at most 6), and never fewer blocks than that many passes over the
// largest picture of several scans the byte limit lets in, sampled 4:2:0 as
// photos are (50 million blocks at 512 MB). So a picture of an ordinary size
// shows whole whatever its scan script (a scan per coefficient makes 64
// passes), and no flood of scans costs more than 16 passes over a picture of
// the largest size.
constexpr int kJpegBlockPasses = 16;
int64_t JpegBlockVisitLimit(int64_t picture_blocks);
// The coefficients of a picture of several scans may take this floor and 16
// bytes for every byte of its file. Past that, libjpeg's arrays of 128 bytes a
// block give way to a compact store of 3 bytes a block and 3 for each
// non-zero coefficient, which Huffman coding spends at least two bits on: no
// Huffman file passes the limit there. Arithmetic coding can make
// coefficients from nothing; its scans stop at the limit.
constexpr int64_t kJpegCoefficientFloor = int64_t{64} * 1024 * 1024;
constexpr int64_t kJpegCoefficientBytesPerFileByte = 16;
