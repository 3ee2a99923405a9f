// The PNG decoder. The header is read by our own checks first (sizes, bit
// depths, every chunk inside the file); libpng then hands over the stored rows,
// which we turn into RGBA ourselves a piece at a time and reduce as they come.
// libpng reports fatal errors through a callback that must not return: it jumps
// back to the one function that calls libpng for the rows, which holds no
// object with a destructor of its own.
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/png_decoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_reduction.h"

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int64_t kSignatureBytes = sizeof(kSignature);
constexpr int64_t kChunkHeaderBytes = 8;  // length word and type
constexpr int64_t kHeaderChunkBytes = 13;
// The format's own limit on a side; the picture limits allow far less.
constexpr int64_t kLargestFormatSide = 0x7FFFFFFF;
// The chunks libpng still reads are the palette (768 bytes) and the
// transparency chunk (256): every other ancillary chunk is skipped unread. Its
// limit on a chunk's length is checked on every chunk header, skipped ones
// too, and one past it is reported ("iCCP: chunk data is too large": a photo
// editor's colour profile or metadata), so the limit is the file's own size,
// which every chunk was found to fit before libpng sees it.
constexpr png_alloc_size_t kSmallestChunkLimit = 64 * 1024;
// Pixels converted to RGBA at a time.
constexpr int64_t kPiecePixels = 4096;

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct PngHeader {
  int64_t width = 0;
  int64_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  bool interlaced = false;
};

int Channels(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

bool IsAllowedDepth(int colour_type, int depth) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case PNG_COLOR_TYPE_PALETTE:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

constexpr int64_t kHeadBytes = kSignatureBytes + kChunkHeaderBytes + kHeaderChunkBytes + 4;

// The signature and the header chunk, which must come first, with its checksum.
bool ReadHeader(const uint8_t* data, int64_t size, PngHeader& header) {
  constexpr int64_t kEnd = kHeadBytes;
  if (!data || size < kEnd || std::memcmp(data, kSignature, kSignatureBytes) != 0) return false;
  const uint8_t* chunk = data + kSignatureBytes;
  if (ReadBe32(chunk) != kHeaderChunkBytes || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
  const uint8_t* fields = chunk + kChunkHeaderBytes;
  const auto checksum = crc32(0, chunk + 4, static_cast<uInt>(4 + kHeaderChunkBytes));
  if (checksum != ReadBe32(fields + kHeaderChunkBytes)) return false;
  header.width = ReadBe32(fields);
  header.height = ReadBe32(fields + 4);
  header.bit_depth = fields[8];
  header.colour_type = fields[9];
  header.interlaced = fields[12] == PNG_INTERLACE_ADAM7;
  return header.width >= 1 && header.width <= kLargestFormatSide && header.height >= 1 &&
         header.height <= kLargestFormatSide && IsAllowedDepth(header.colour_type, header.bit_depth) &&
         fields[10] == 0 && fields[11] == 0 && fields[12] <= PNG_INTERLACE_ADAM7;
}

// A chunk's type is four ASCII letters.
bool IsChunkType(const uint8_t* type) {
  const auto is_letter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return std::all_of(type, type + 4, is_letter);
}

bool ReadHeader(PictureInput& input, PngHeader& header) {
  uint8_t head[kHeadBytes];
  input.Seek(0);
  return ReadHeader(head, input.Read(head, kHeadBytes), header);
}

// libpng reserves a chunk's declared length, up to 2 GB, and fills it before
// it finds the chunk cut short: a PNG whose chunk claims more bytes than the
// file holds is refused before it reaches the decoder. A file that merely
// ends between chunks is left to libpng. The walk skips from chunk header to
// chunk header through the window, so a file of many small chunks is one
// read in order. libpng stops at a chunk whose type is not four letters, so
// the walk stops there too: nothing past it is ever reserved (a header
// followed by a gigabyte of zeros is not walked to its end).
bool PngChunksFit(PictureInput& input) {
  const int64_t size = input.Length();
  int64_t at = kSignatureBytes;
  uint8_t chunk[kChunkHeaderBytes];
  while (at + kChunkHeaderBytes <= size) {
    input.Seek(at);
    if (input.Read(chunk, kChunkHeaderBytes) != kChunkHeaderBytes) return true;
    const int64_t length = ReadBe32(chunk);
    if (!IsChunkType(chunk + 4)) return true;
    if (length > size - at - kChunkHeaderBytes) return false;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
    at += kChunkHeaderBytes + length + 4;  // and the checksum
  }
  return true;
}

// --- colours ---------------------------------------------------------------------

// Turns stored samples into RGBA: a table for palette and grey samples of up
// to 8 bits, the high byte of 16-bit ones, and the transparency chunk's colour.
class PngColours {
 public:
  void Prepare(png_structp png, png_infop info, const PngHeader& header) {
    colour_type_ = header.colour_type;
    depth_ = header.bit_depth;
    channels_ = Channels(colour_type_);
    png_bytep alphas = nullptr;
    int alpha_count = 0;
    png_color_16p key = nullptr;
    const bool transparency = png_get_tRNS(png, info, &alphas, &alpha_count, &key) != 0;
    if (colour_type_ == PNG_COLOR_TYPE_PALETTE) {
      PreparePalette(png, info, transparency ? alphas : nullptr, transparency ? alpha_count : 0);
    } else if (colour_type_ == PNG_COLOR_TYPE_GRAY && depth_ <= 8) {
      PrepareGrey(transparency && key ? key->gray : -1);
    } else if (transparency && key) {
      has_key_ = true;
      key_ = {key->red, key->green, key->blue};
      if (colour_type_ == PNG_COLOR_TYPE_GRAY) key_ = {key->gray, key->gray, key->gray};
    }
  }

  // False when every pixel is opaque whatever the samples say.
  bool MaySeeThrough() const {
    if (colour_type_ & PNG_COLOR_MASK_ALPHA) return true;
    if (has_key_) return true;
    const bool tabled = colour_type_ == PNG_COLOR_TYPE_PALETTE || (colour_type_ == PNG_COLOR_TYPE_GRAY && depth_ <= 8);
    if (!tabled) return false;
    for (size_t i = 3; i < table_.size(); i += 4) {
      if (table_[i] != 255) return true;
    }
    return false;
  }

  // Converts count pixels of a stored row, from its pixel first on, into RGBA.
  void Convert(const uint8_t* row, int64_t first, int64_t count, uint8_t* out) const {
    if (colour_type_ == PNG_COLOR_TYPE_PALETTE || (colour_type_ == PNG_COLOR_TYPE_GRAY && depth_ <= 8)) {
      ConvertIndexed(row, first, count, out);
    } else if (depth_ == 8) {
      ConvertBytes(row + first * channels_, count, out);
    } else {
      ConvertWords(row + first * channels_ * 2, count, out);
    }
  }

 private:
  void PreparePalette(png_structp png, png_infop info, const png_bytep alphas, int alpha_count) {
    png_colorp colours = nullptr;
    int colour_count = 0;
    png_get_PLTE(png, info, &colours, &colour_count);
    // Indices past the palette are opaque black.
    table_.fill(0);
    for (int i = 0; i < 256; ++i) table_[i * 4 + 3] = 255;
    for (int i = 0; i < std::min(colour_count, 256); ++i) {
      table_[i * 4] = colours[i].red;
      table_[i * 4 + 1] = colours[i].green;
      table_[i * 4 + 2] = colours[i].blue;
    }
    for (int i = 0; i < std::min(alpha_count, 256); ++i) table_[i * 4 + 3] = alphas[i];
    PrepareBytes();
  }

  // Grey levels spread over 0..255; the transparent level, when there is one, is see-through.
  void PrepareGrey(int transparent) {
    const int levels = (1 << depth_) - 1;
    for (int i = 0; i <= levels; ++i) {
      const auto grey = static_cast<uint8_t>(i * 255 / levels);
      table_[i * 4] = table_[i * 4 + 1] = table_[i * 4 + 2] = grey;
      table_[i * 4 + 3] = i == transparent ? 0 : 255;
    }
    PrepareBytes();
  }

  // Below 8 bits, the RGBA of every pixel a whole byte holds, so a byte is
  // converted in one copy (a 1-bit picture has eight pixels a byte).
  void PrepareBytes() {
    if (depth_ >= 8) return;
    const int per_byte = 8 / depth_;
    const int mask = (1 << depth_) - 1;
    bytes_.resize(static_cast<size_t>(256 * per_byte * 4));
    for (int byte = 0; byte < 256; ++byte) {
      for (int i = 0; i < per_byte; ++i) {
        const int index = (byte >> (8 - depth_ * (i + 1))) & mask;
        std::memcpy(&bytes_[static_cast<size_t>((byte * per_byte + i) * 4)], &table_[index * 4], 4);
      }
    }
  }

  void ConvertIndexed(const uint8_t* row, int64_t first, int64_t count, uint8_t* out) const {
    if (depth_ == 8) {
      for (const uint8_t* in = row + first; count > 0; --count, ++in, out += 4) std::memcpy(out, &table_[*in * 4], 4);
      return;
    }
    const int per_byte = 8 / depth_;
    int64_t x = first;
    const int64_t end = first + count;
    // The pixels of the first byte before a byte boundary, then whole bytes, then the rest.
    for (; x < end && x % per_byte != 0; ++x, out += 4) std::memcpy(out, PixelOfByte(row, x), 4);
    const int64_t whole = (end - x) / per_byte;
    const uint8_t* in = row + x / per_byte;
    switch (per_byte) {
      case 8:
        out = CopyWholeBytes<8>(in, whole, out);
        break;
      case 4:
        out = CopyWholeBytes<4>(in, whole, out);
        break;
      default:
        out = CopyWholeBytes<2>(in, whole, out);
        break;
    }
    x += whole * per_byte;
    for (; x < end; ++x, out += 4) std::memcpy(out, PixelOfByte(row, x), 4);
  }

  // The RGBA of the pixels of count whole bytes; a copy of a size known here
  // is a few moves, where one of a size known only at run time is a call.
  template <int PerByte>
  uint8_t* CopyWholeBytes(const uint8_t* in, int64_t count, uint8_t* out) const {
    constexpr size_t kByteRgba = PerByte * 4;
    for (; count > 0; --count, ++in, out += kByteRgba) std::memcpy(out, &bytes_[*in * kByteRgba], kByteRgba);
    return out;
  }

  const uint8_t* PixelOfByte(const uint8_t* row, int64_t x) const {
    const int per_byte = 8 / depth_;
    return &bytes_[static_cast<size_t>((row[x / per_byte] * per_byte + x % per_byte) * 4)];
  }

  // One loop a colour type, each over whole pieces.
  void ConvertBytes(const uint8_t* in, int64_t count, uint8_t* out) const {
    switch (colour_type_) {
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (; count > 0; --count, in += 2, out += 4) {
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
        }
        break;
      case PNG_COLOR_TYPE_RGB:
        for (; count > 0; --count, in += 3, out += 4) {
          std::memcpy(out, in, 3);
          out[3] = has_key_ && in[0] == key_[0] && in[1] == key_[1] && in[2] == key_[2] ? 0 : 255;
        }
        break;
      default:
        std::memcpy(out, in, static_cast<size_t>(count) * 4);
        break;
    }
  }

  // 16-bit samples: the colour keeps the high byte; the transparent colour is
  // matched on the whole sample.
  void ConvertWords(const uint8_t* in, int64_t count, uint8_t* out) const {
    const auto word = [](const uint8_t* sample) { return static_cast<uint16_t>((sample[0] << 8) | sample[1]); };
    switch (colour_type_) {
      case PNG_COLOR_TYPE_GRAY:
        for (; count > 0; --count, in += 2, out += 4) {
          out[0] = out[1] = out[2] = in[0];
          out[3] = has_key_ && word(in) == key_[0] ? 0 : 255;
        }
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (; count > 0; --count, in += 4, out += 4) {
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[2];
        }
        break;
      case PNG_COLOR_TYPE_RGB:
        for (; count > 0; --count, in += 6, out += 4) {
          out[0] = in[0];
          out[1] = in[2];
          out[2] = in[4];
          out[3] = has_key_ && word(in) == key_[0] && word(in + 2) == key_[1] && word(in + 4) == key_[2] ? 0 : 255;
        }
        break;
      default:
        for (; count > 0; --count, in += 8, out += 4) {
          out[0] = in[0];
          out[1] = in[2];
          out[2] = in[4];
          out[3] = in[6];
        }
        break;
    }
  }

  int colour_type_ = 0;
  int depth_ = 8;
  int channels_ = 1;
  std::array<uint8_t, 256 * 4> table_{};
  std::vector<uint8_t> bytes_;  // below 8 bits: the RGBA of each byte's pixels
  bool has_key_ = false;
  std::array<uint16_t, 3> key_{};
};

// --- reading ---------------------------------------------------------------------

struct WindowSource {
  PictureInput& input;
  bool rows_read = false;  // every row is in: what follows them can only be ignored
};

void ReadFromWindow(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<WindowSource*>(png_get_io_ptr(png));
  if (source->input.Read(out, static_cast<int64_t>(length)) != static_cast<int64_t>(length)) {
    png_error(png, source->rows_read ? "the PNG file ends after its last row, without its end chunk"
                                     : "Read error: the PNG file is cut short");
  }
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  ReportDecoderMessage(message ? message : "");
  png_longjmp(png, 1);
}

void ForwardWarning(png_structp, png_const_charp message) {
  ReportDecoderMessage(message ? message : "");
}

// Everything of a decode that has a destructor: it lives outside ReadRows, so
// a jump out of libpng skips none.
struct PngDecode {
  PngHeader header;
  int factor = 1;
  PngColours colours;
  std::vector<uint8_t> row;    // one stored row, as libpng hands it over
  std::vector<uint8_t> piece;  // RGBA of a piece of it
  std::unique_ptr<RowReducer> rows;
  std::unique_ptr<GridReducer> cells;
  bool see_through = false;  // some pixel is not opaque
};

void NoteAlpha(const uint8_t* rgba, int64_t count, bool& see_through) {
  for (; count > 0 && !see_through; --count, rgba += 4) see_through = rgba[3] != 255;
}

// One pass of an interlaced picture (its pixels spread over the picture), or
// the whole of a plain one.
void ReadPass(png_structp png, int pass, PngDecode& decode) {
  const PngHeader& header = decode.header;
  const auto width = static_cast<png_uint_32>(header.width);
  const auto height = static_cast<png_uint_32>(header.height);
  const int64_t columns = header.interlaced ? PNG_PASS_COLS(width, pass) : header.width;
  const int64_t rows = header.interlaced ? PNG_PASS_ROWS(height, pass) : header.height;
  const bool may_see_through = decode.colours.MaySeeThrough();
  for (int64_t r = 0; r < rows; ++r) {
    png_read_row(png, decode.row.data(), nullptr);
    const int64_t y = header.interlaced ? PNG_ROW_FROM_PASS_ROW(static_cast<png_uint_32>(r), pass) : r;
    for (int64_t x = 0; x < columns; x += kPiecePixels) {
      const int64_t count = std::min(kPiecePixels, columns - x);
      decode.colours.Convert(decode.row.data(), x, count, decode.piece.data());
      if (may_see_through) NoteAlpha(decode.piece.data(), count, decode.see_through);
      if (!header.interlaced) {
        decode.rows->Add(y, x, count, decode.piece.data());
        continue;
      }
      const int64_t first = PNG_COL_FROM_PASS_COL(static_cast<png_uint_32>(x), pass);
      decode.cells->AddSpaced(y, first, int64_t{1} << PNG_PASS_COL_SHIFT(pass), count, decode.piece.data());
    }
  }
}

// The decoding steps; a libpng error comes back here as false, unless every
// row was read before it: then the picture is whole, as other viewers show it
// (a file that lost its end chunk, or damage in the chunks after the rows).
bool ReadRows(png_structp png, png_infop info, PngDecode& decode, WindowSource& source) {
  if (setjmp(png_jmpbuf(png))) return source.rows_read;
  png_read_info(png, info);
  decode.colours.Prepare(png, info, decode.header);
  png_read_update_info(png, info);
  decode.row.resize(png_get_rowbytes(png, info));
  decode.piece.resize(static_cast<size_t>(std::min(decode.header.width, kPiecePixels)) * 4);
  const PngHeader& header = decode.header;
  if (header.interlaced) {
    decode.cells = std::make_unique<GridReducer>(header.width, header.height, decode.factor);
  } else {
    decode.rows =
        std::make_unique<RowReducer>(header.width, header.height, decode.factor, decode.colours.MaySeeThrough());
  }
  const auto width = static_cast<png_uint_32>(header.width);
  const auto height = static_cast<png_uint_32>(header.height);
  for (int pass = 0; pass < (header.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1); ++pass) {
    // libpng skips the passes that hold no pixel of a small picture.
    if (header.interlaced && (PNG_PASS_COLS(width, pass) == 0 || PNG_PASS_ROWS(height, pass) == 0)) continue;
    ReadPass(png, pass, decode);
  }
  source.rows_read = true;
  png_read_end(png, nullptr);
  return true;
}

// What FreeImage's reading made of the picture's alpha: the pictures it kept
// with 16 bits a channel and alpha, and those it gave a transparency table,
// have alpha whatever their pixels; the rest when some pixel is not opaque.
bool HasAlpha(const PngHeader& header, bool transparency, bool see_through) {
  if (header.bit_depth == 16 && (header.colour_type & PNG_COLOR_MASK_ALPHA)) return true;
  if (transparency && (header.colour_type == PNG_COLOR_TYPE_PALETTE ||
                       (header.colour_type == PNG_COLOR_TYPE_GRAY && header.bit_depth <= 8))) {
    return true;
  }
  return see_through;
}

}  // namespace

bool ProbePngSize(const uint8_t* data, int64_t size, int& width, int& height) {
  PictureInput input(data, size);
  return ProbePngSize(input, width, height);
}

bool ProbePngSize(PictureInput& input, int& width, int& height) {
  PngHeader header;
  if (!PngChunksFit(input) || !ReadHeader(input, header)) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

bool ProbePngHeaderSize(const uint8_t* data, int64_t size, int& width, int& height) {
  PngHeader header;
  if (!ReadHeader(data, size, header)) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

PixmapPtr DecodePng(const uint8_t* data, int64_t size, int size_hint) {
  PictureInput input(data, size);
  return DecodePng(input, size_hint);
}

PixmapPtr DecodePng(PictureInput& input, int size_hint) {
  PngDecode decode;
  PngHeader& header = decode.header;
  if (!ReadHeader(input, header) || !PngChunksFit(input)) return nullptr;
  if (header.width > kLargestPictureSide || header.height > kLargestPictureSide) return nullptr;
  if (RgbaBytes(header.width, header.height) > PictureByteLimit()) return nullptr;
  decode.factor = header.interlaced ? ReductionFactor(header.width, header.height, size_hint, GridReducer::kPixelBytes)
                                    : ReductionFactor(header.width, header.height, size_hint);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, ForwardWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  input.Seek(0);
  WindowSource source{input};
  png_set_read_fn(png, &source, ReadFromWindow);
  // Our own checks above come first; libpng's must not refuse what they let through.
  png_set_user_limits(png, kLargestPictureSide, kLargestPictureSide);
  png_set_chunk_malloc_max(png, std::max(kSmallestChunkLimit, static_cast<png_alloc_size_t>(input.Length())));
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  const bool done = ReadRows(png, info, decode, source);
  const bool transparency = done && png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_destroy_read_struct(&png, &info, nullptr);
  if (!done) return nullptr;
  PixmapPtr picture = header.interlaced ? decode.cells->Finish() : decode.rows->Picture();
  picture->SetHasAlpha(HasAlpha(header, transparency, decode.see_through));
  return picture;
}
