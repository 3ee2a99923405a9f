// BMP files of every header version. Everything is read from outside bytes:
// every offset and length is checked against the file before it is used, and
// the file must hold every pixel before the picture is made (a BMP cut short is
// refused, not half drawn; a run-length coded one is walked to its end mark
// first). Toward a size, rows are reduced as they are read; a run-length coded
// picture is reduced run by run, so its cost follows its file and its output,
// not the pixels it declares.
#include "platform/pictures/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_reduction.h"

namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kCoreInfoBytes = 12;     // 16-bit sizes, no compression, 3-byte colours
constexpr int64_t kClassicInfoBytes = 40;  // its colour masks, when any, follow it
// The file's head holds every header, the masks and the colour table (at most
// 14 + 124 + 16 + 256 * 4 bytes); the pixels are read through the window.
constexpr int64_t kHeadBytes = 2048;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool IsKnownInfoSize(int64_t bytes) {
  return bytes == kCoreInfoBytes || bytes == kClassicInfoBytes || bytes == 52 || bytes == 56 || bytes == 108 ||
         bytes == 124;
}

struct BmpHeader {
  int64_t info_bytes = 0;
  int64_t pixels_at = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows of the picture; the file stores them bottom-up unless top_down
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kRgb;
  int64_t table_at = 0;     // the colour table, after the headers and any masks
  int64_t entry_bytes = 4;  // of a colour table entry
  int64_t colours = 0;      // colour table entries, for 8 bits and fewer
  uint32_t masks[4] = {};   // red, green, blue, alpha
};

bool IsRunLength(const BmpHeader& header) {
  return header.compression == kRle8 || header.compression == kRle4;
}

// The fields every header version has, from the core header's 16-bit ones or
// the others' 32-bit ones.
void ReadCommonFields(const uint8_t* info, BmpHeader& header, int& planes, int64_t& colours_used) {
  int64_t height = 0;
  if (header.info_bytes == kCoreInfoBytes) {
    header.width = Le16(info + 4);
    height = Le16(info + 6);
    planes = Le16(info + 8);
    header.bits = Le16(info + 10);
    header.entry_bytes = 3;
    colours_used = 0;
  } else {
    header.width = static_cast<int32_t>(Le32(info + 4));
    height = static_cast<int32_t>(Le32(info + 8));
    planes = Le16(info + 12);
    header.bits = Le16(info + 14);
    header.compression = Le32(info + 16);
    colours_used = Le32(info + 32);
  }
  header.top_down = height < 0;
  header.height = height < 0 ? -height : height;
}

bool CompressionFits(const BmpHeader& header) {
  switch (header.compression) {
    case kRgb:
      return true;
    case kRle8:
      return header.bits == 8 && !header.top_down;
    case kRle4:
      return header.bits == 4 && !header.top_down;
    case kBitFields:
    case kAlphaBitFields:
      return header.bits == 16 || header.bits == 32;
    default:
      return false;  // JPEG or PNG inside a BMP
  }
}

// The colour masks of 16 and 32 bits: the later headers hold them, the
// classic one is followed by them when its compression says so, and without
// them the layouts are fixed. The classic and core headers have no alpha mask:
// there the 32-bit byte the colours leave free is alpha.
bool ReadMasks(const uint8_t* data, int64_t size, BmpHeader& header) {
  const uint8_t* info = data + kFileHeaderBytes;
  if (header.bits == 16) {
    header.masks[0] = 0x7C00;
    header.masks[1] = 0x03E0;
    header.masks[2] = 0x001F;
  } else if (header.bits == 32) {
    header.masks[0] = 0xFF0000;
    header.masks[1] = 0xFF00;
    header.masks[2] = 0xFF;
  }
  const bool masked = header.compression == kBitFields || header.compression == kAlphaBitFields;
  if (header.info_bytes == kClassicInfoBytes) {
    const int count = !masked ? 0 : header.compression == kAlphaBitFields ? 4 : 3;
    if (header.table_at + 4 * count > size) return false;
    for (int c = 0; c < count; ++c) header.masks[c] = Le32(data + header.table_at + 4 * c);
    header.table_at += 4 * count;
  } else if (masked) {
    for (int c = 0; c < 3; ++c) header.masks[c] = Le32(info + 40 + 4 * c);
  }
  if (header.info_bytes >= 56 && header.bits >= 16) header.masks[3] = Le32(info + 52);
  const uint32_t colours = header.masks[0] | header.masks[1] | header.masks[2];
  if (header.info_bytes <= kClassicInfoBytes && header.bits == 32 && header.masks[3] == 0 &&
      (colours & 0xFF000000) == 0) {
    header.masks[3] = 0xFF000000;
  }
  return true;
}

// The headers from the file's head (its first bytes, up to kHeadBytes) and
// the file's whole size.
bool ReadHeader(const uint8_t* data, int64_t head_size, int64_t size, BmpHeader& header) {
  if (!data || head_size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  header.info_bytes = Le32(data + kFileHeaderBytes);
  if (!IsKnownInfoSize(header.info_bytes) || kFileHeaderBytes + header.info_bytes > head_size) return false;
  header.pixels_at = Le32(data + 10);
  header.table_at = kFileHeaderBytes + header.info_bytes;
  int planes = 0;
  int64_t colours_used = 0;
  ReadCommonFields(data + kFileHeaderBytes, header, planes, colours_used);
  const int bits = header.bits;
  const bool known_bits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (header.width < 1 || header.height < 1 || planes != 1 || !known_bits || !CompressionFits(header)) return false;
  if (!ReadMasks(data, head_size, header)) return false;
  if (header.pixels_at < header.table_at || header.pixels_at > size) return false;
  if (bits <= 8) {
    // A table shorter than the bits allow leaves the missing colours black.
    const int64_t declared = colours_used == 0 ? int64_t{1} << bits : std::min(colours_used, int64_t{1} << bits);
    const int64_t table_end = std::min(header.pixels_at, head_size);
    header.colours = std::max<int64_t>(0, std::min(declared, (table_end - header.table_at) / header.entry_bytes));
  }
  return true;
}

// RGBA of each colour index; indices past the table are black.
using Palette = std::array<uint8_t, 256 * 4>;

Palette ReadPalette(const uint8_t* data, const BmpHeader& header) {
  Palette palette{};
  for (int64_t i = 0; i < header.colours; ++i) {
    const uint8_t* entry = data + header.table_at + i * header.entry_bytes;
    palette[i * 4] = entry[2];
    palette[i * 4 + 1] = entry[1];
    palette[i * 4 + 2] = entry[0];
  }
  for (size_t i = 3; i < palette.size(); i += 4) palette[i] = 255;
  return palette;
}

int64_t RowBytes(const BmpHeader& header) {
  return (header.width * header.bits + 31) / 32 * 4;
}

// Every row is in the file; the last one may lack its padding.
bool RowsFit(const BmpHeader& header, int64_t available) {
  const int64_t last_row = (header.width * header.bits + 7) / 8;
  return last_row <= available && header.height - 1 <= (available - last_row) / RowBytes(header);
}

// One colour channel of a masked pixel, widened or narrowed to 8 bits through
// a table of what each value of the mask gives, so a pixel costs a lookup a
// channel (a mask whose gaps spread it wider than a table is worked out a
// pixel at a time).
class MaskedChannel {
 public:
  explicit MaskedChannel(uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {
    // A mask of more than 8 bits gives its top 8.
    if (bits_ > 8) shift_ += bits_ - 8;
    tabled_ = (mask_ >> shift_) < table_.size();
    if (!tabled_ || mask_ == 0) return;
    for (uint32_t value = 0; value < table_.size(); ++value) table_[value] = Eight(value);
  }
  bool Present() const { return mask_ != 0; }
  uint8_t From(uint32_t pixel) const {
    const uint32_t value = (pixel & mask_) >> shift_;
    return tabled_ ? table_[value] : Eight(value);
  }

 private:
  // A value of the mask as 8 bits: as it is from 8 bits up, spread over
  // 0..255 below; a mask with gaps can give more than its bit count holds.
  uint8_t Eight(uint32_t value) const {
    if (bits_ >= 8) return static_cast<uint8_t>(value);
    return static_cast<uint8_t>(std::min<uint32_t>(value * 255 / ((1u << bits_) - 1), 255));
  }

  uint32_t mask_;
  int shift_;  // to the value, or for more than 8 bits to its top 8
  int bits_;
  bool tabled_ = false;
  std::array<uint8_t, 256> table_{};  // all 0 for no mask
};

// Pixels are converted a piece of a row at a time, so a very wide picture
// needs no row of RGBA as wide as itself.
constexpr int64_t kPiecePixels = 4096;

void ReadIndexedPixels(const BmpHeader& header, const uint8_t* row, const Palette& palette, int64_t x, int64_t count,
                       uint8_t* out) {
  const int per_byte = 8 / header.bits;
  const int index_mask = (1 << header.bits) - 1;
  for (const int64_t end = x + count; x < end; ++x, out += 4) {
    const int shift = 8 - header.bits * (1 + static_cast<int>(x % per_byte));
    const uint8_t* colour = &palette[((row[x / per_byte] >> shift) & index_mask) * 4];
    std::copy(colour, colour + 4, out);
  }
}

// 16- or 32-bit pixels (Bytes 2 or 4) through their colour masks.
template <int Bytes>
void ReadMaskedPixels(const uint8_t* row, const MaskedChannel (&channels)[4], int64_t x, int64_t count, uint8_t* out) {
  // Copies, which the bytes written cannot alias: the masks stay in registers.
  const MaskedChannel red = channels[0];
  const MaskedChannel green = channels[1];
  const MaskedChannel blue = channels[2];
  const MaskedChannel alpha = channels[3];
  const bool has_alpha = alpha.Present();
  for (const uint8_t* in = row + x * Bytes; count > 0; --count, in += Bytes, out += 4) {
    const uint32_t pixel = Bytes == 2 ? Le16(in) : Le32(in);
    out[0] = red.From(pixel);
    out[1] = green.From(pixel);
    out[2] = blue.From(pixel);
    out[3] = has_alpha ? alpha.From(pixel) : 255;
  }
}

void ReadPixels(const BmpHeader& header, const uint8_t* row, const Palette& palette, const MaskedChannel (&channels)[4],
                int64_t x, int64_t count, uint8_t* out) {
  if (header.bits <= 8) {
    ReadIndexedPixels(header, row, palette, x, count, out);
  } else if (header.bits == 24) {
    for (const uint8_t* in = row + x * 3; count > 0; --count, out += 4, in += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  } else if (header.bits == 16) {
    ReadMaskedPixels<2>(row, channels, x, count, out);
  } else {
    ReadMaskedPixels<4>(row, channels, x, count, out);
  }
}

// Whether any pixel shows (alpha above 0) and any lets the background through
// (alpha below 255).
struct AlphaSeen {
  bool shown = false;
  bool see_through = false;
  void Note(const uint8_t* rgba, int64_t count) {
    for (; count > 0; --count, rgba += 4) {
      shown |= rgba[3] != 0;
      see_through |= rgba[3] != 255;
    }
  }
};

// The picture carries its own alpha when some pixel is not opaque; when every
// pixel's alpha is 0 the writer left the byte empty, and the picture is opaque.
void SettleAlpha(TPixmap& picture, const AlphaSeen& seen) {
  if (!seen.shown) {
    for (int y = 0; y < picture.Height(); ++y) {
      uint8_t* p = picture.PixelAt(0, y);
      for (int x = 0; x < picture.Width(); ++x, p += 4) p[3] = 255;
    }
  }
  picture.SetHasAlpha(seen.shown && seen.see_through);
}

PixmapPtr DecodeRows(const uint8_t* head, PictureInput& input, const BmpHeader& header, int factor) {
  const Palette palette = ReadPalette(head, header);
  const MaskedChannel channels[4] = {MaskedChannel(header.masks[0]), MaskedChannel(header.masks[1]),
                                     MaskedChannel(header.masks[2]), MaskedChannel(header.masks[3])};
  RowReducer reducer(header.width, header.height, factor, channels[3].Present());
  const int64_t row_bytes = RowBytes(header);
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(header.width, kPiecePixels)) * 4);
  std::vector<uint8_t> stored_row(static_cast<size_t>(row_bytes));
  const uint8_t* row = stored_row.data();
  AlphaSeen alpha;
  // Rows in file order, so the reading runs forward through the file (the
  // last one may lack its padding).
  input.Seek(header.pixels_at);
  for (int64_t stored = 0; stored < header.height; ++stored) {
    input.Read(stored_row.data(), row_bytes);
    const int64_t y = header.top_down ? stored : header.height - 1 - stored;
    for (int64_t x = 0; x < header.width; x += kPiecePixels) {
      const int64_t count = std::min(kPiecePixels, header.width - x);
      ReadPixels(header, row, palette, channels, x, count, piece.data());
      if (channels[3].Present()) alpha.Note(piece.data(), count);
      reducer.Add(y, x, count, piece.data());
    }
  }
  PixmapPtr picture = reducer.Picture();
  if (channels[3].Present()) SettleAlpha(*picture, alpha);
  return picture;
}

// Walks a run-length coded stream, handing each stretch of pixels it sets to
// paint(x, y, count, first, second): count pixels from (x, y), y counted from
// the bottom row, whose indices take turns between first and second (the same
// index for a plain run). Pixels past the right edge are dropped, as they are
// drawn; false when the stream is damaged: it moves past the right edge or
// below the picture, sets a pixel below it, or ends before its end mark.
template <typename Paint>
bool WalkRunLength(const BmpHeader& header, PictureInput& input, Paint&& paint) {
  const bool nibbles = header.compression == kRle4;
  // The i-th index of bytes: whole bytes, or their high nibble first.
  const auto index = [nibbles](const uint8_t* bytes, int i) {
    if (!nibbles) return int{bytes[i]};
    return i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 15;
  };
  input.Seek(header.pixels_at);
  uint8_t pair[2];
  uint8_t at[256];  // a move's two bytes, or the indices of a stretch as they are
  int64_t x = 0;
  int64_t y = 0;
  while (input.Read(pair, 2) == 2) {
    const int count = pair[0];
    const int code = pair[1];
    if (count > 0) {  // a run of one index, or of two taking turns
      if (y >= header.height) return false;
      const int64_t shown = std::min<int64_t>(count, header.width - x);
      if (shown > 0) paint(x, y, shown, index(pair + 1, 0), index(pair + 1, nibbles ? 1 : 0));
      x += shown;
    } else if (code == 0) {  // end of row
      x = 0;
      if (++y > header.height) return false;
    } else if (code == 1) {  // end of picture
      return true;
    } else if (code == 2) {  // move right and up
      if (input.Read(at, 2) != 2) return false;
      x += at[0];
      y += at[1];
      if (x > header.width || y > header.height) return false;
    } else {  // indices as they are, padded to an even byte count
      const int64_t bytes = nibbles ? (code + 1) / 2 : code;
      const int64_t padded = bytes + bytes % 2;
      if (y >= header.height || input.Read(at, padded) != padded) return false;
      for (int i = 0; i < code && x < header.width; ++i, ++x) paint(x, y, 1, index(at, i), index(at, i));
    }
  }
  return false;
}

// The reduced picture of a run-length coded stream, band by band as the walk
// goes up the picture. Every pixel the stream leaves out is colour 0, so a
// band holds only what the runs change: the difference from colour 0, summed
// per cell. A band the walk has passed is written out at once; bands it never
// reaches cost their reduced pixels alone.
class RunLengthBands {
 public:
  RunLengthBands(const BmpHeader& header, const Palette& palette, int factor)
      : header_(header),
        palette_(palette),
        factor_(factor),
        picture_(TPixmap::Create(static_cast<int>(ReducedSide(header.width, factor)),
                                 static_cast<int>(ReducedSide(header.height, factor)), false)),
        sums_(static_cast<size_t>(picture_->Width()) * 4, 0),
        next_band_(picture_->Height() - 1) {}

  void Paint(int64_t x, int64_t y, int64_t count, int first, int second) {
    const int64_t band = (header_.height - 1 - y) / factor_;
    while (next_band_ > band) WriteBand();
    for (int64_t cell = x / factor_; cell * factor_ < x + count; ++cell) {
      const int64_t from = std::max(x, cell * factor_) - x;
      const int64_t to = std::min(x + count, (cell + 1) * factor_) - x;
      const int64_t firsts = (to + 1) / 2 - (from + 1) / 2;  // even offsets take the first index
      int64_t* sums = &sums_[static_cast<size_t>(cell) * 4];
      for (int c = 0; c < 3; ++c) {
        sums[c] += firsts * Difference(first, c) + (to - from - firsts) * Difference(second, c);
      }
    }
  }

  PixmapPtr Finish() {
    while (next_band_ >= 0) WriteBand();
    picture_->SetHasAlpha(false);
    return picture_;
  }

 private:
  int64_t Difference(int index, int channel) const {
    return int64_t{palette_[index * 4 + channel]} - palette_[channel];
  }

  void WriteBand() {
    uint8_t* out = picture_->PixelAt(0, static_cast<int>(next_band_));
    const int64_t cells = picture_->Width();
    // Every cell but the last is as wide as the factor.
    const int64_t inner_pixels = CellPixels(header_.width, header_.height, factor_, 0, next_band_);
    const int64_t last_pixels = CellPixels(header_.width, header_.height, factor_, cells - 1, next_band_);
    const CellAverage inner(inner_pixels);
    const CellAverage last(last_pixels);
    for (int64_t cell = 0; cell < cells; ++cell, out += 4) {
      const bool is_last = cell + 1 == cells;
      const int64_t pixels = is_last ? last_pixels : inner_pixels;
      int64_t* sums = &sums_[static_cast<size_t>(cell) * 4];
      if (sums[0] == 0 && sums[1] == 0 && sums[2] == 0) {  // no run changed it: colour 0
        std::copy_n(palette_.data(), 4, out);
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        // The true sum of the cell: colour 0 everywhere, and what the runs changed.
        const auto total = static_cast<uint64_t>(pixels * palette_[c] + sums[c]);
        out[c] = (is_last ? last : inner)(total);
        sums[c] = 0;
      }
      out[3] = 255;
    }
    --next_band_;
  }

  const BmpHeader& header_;
  const Palette& palette_;
  int64_t factor_;
  PixmapPtr picture_;
  std::vector<int64_t> sums_;  // 4 a cell of the band being walked
  int64_t next_band_;          // the lowest band not written yet
};

// A run-length coded picture may be far smaller than its pixels (one end mark
// leaves every pixel at colour 0), so the stream is walked whole before the
// picture is made.
PixmapPtr DecodeRunLength(const uint8_t* head, PictureInput& input, const BmpHeader& header, int factor) {
  if (!WalkRunLength(header, input, [](int64_t, int64_t, int64_t, int, int) {})) return nullptr;
  const Palette palette = ReadPalette(head, header);
  RunLengthBands bands(header, palette, factor);
  WalkRunLength(header, input, [&bands](int64_t x, int64_t y, int64_t count, int first, int second) {
    bands.Paint(x, y, count, first, second);
  });
  return bands.Finish();
}

}  // namespace

bool ProbeBmpSize(const uint8_t* data, int64_t size, int& width, int& height) {
  BmpHeader header;
  if (!ReadHeader(data, size, size, header) || header.width > INT32_MAX || header.height > INT32_MAX) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

bool ProbeBmpSize(PictureInput& input, int& width, int& height) {
  const std::vector<uint8_t> head = input.Head(kHeadBytes);
  BmpHeader header;
  if (!ReadHeader(head.data(), std::ssize(head), input.Length(), header) || header.width > INT32_MAX ||
      header.height > INT32_MAX) {
    return false;
  }
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

PixmapPtr DecodeBmp(const uint8_t* data, int64_t size, int size_hint) {
  PictureInput input(data, size);
  return DecodeBmp(input, size_hint);
}

PixmapPtr DecodeBmp(PictureInput& input, int size_hint) {
  const std::vector<uint8_t> head = input.Head(kHeadBytes);
  const int64_t size = input.Length();
  BmpHeader header;
  if (!ReadHeader(head.data(), std::ssize(head), size, header)) return nullptr;
  if (header.width > kLargestPictureSide || header.height > kLargestPictureSide) return nullptr;
  if (RgbaBytes(header.width, header.height) > PictureByteLimit()) return nullptr;
  const int factor = ReductionFactor(header.width, header.height, size_hint);
  if (IsRunLength(header)) return DecodeRunLength(head.data(), input, header, factor);
  if (!RowsFit(header, size - header.pixels_at)) return nullptr;
  return DecodeRows(head.data(), input, header, factor);
}
