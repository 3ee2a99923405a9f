// BMP files of every header version. Everything is read from outside bytes:
// every offset and length is checked against the file before it is used, and
// the file must hold every pixel before the picture is made (a BMP cut short is
// refused, not half drawn; a run-length coded one is walked to its end mark
// first).
#include "platform/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kCoreInfoBytes = 12;     // 16-bit sizes, no compression, 3-byte colours
constexpr int64_t kClassicInfoBytes = 40;  // its colour masks, when any, follow it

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
  int64_t table_at = 0;      // the colour table, after the headers and any masks
  int64_t entry_bytes = 4;   // of a colour table entry
  int64_t colours = 0;       // colour table entries, for 8 bits and fewer
  uint32_t masks[4] = {};    // red, green, blue, alpha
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

bool ReadHeader(const uint8_t* data, int64_t size, BmpHeader& header) {
  if (!data || size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  header.info_bytes = Le32(data + kFileHeaderBytes);
  if (!IsKnownInfoSize(header.info_bytes) || kFileHeaderBytes + header.info_bytes > size) return false;
  header.pixels_at = Le32(data + 10);
  header.table_at = kFileHeaderBytes + header.info_bytes;
  int planes = 0;
  int64_t colours_used = 0;
  ReadCommonFields(data + kFileHeaderBytes, header, planes, colours_used);
  const int bits = header.bits;
  const bool known_bits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (header.width < 1 || header.height < 1 || planes != 1 || !known_bits || !CompressionFits(header)) return false;
  if (!ReadMasks(data, size, header)) return false;
  if (header.pixels_at < header.table_at || header.pixels_at > size) return false;
  if (bits <= 8) {
    // A table shorter than the bits allow leaves the missing colours black.
    const int64_t declared = colours_used == 0 ? int64_t{1} << bits : std::min(colours_used, int64_t{1} << bits);
    header.colours = std::min(declared, (header.pixels_at - header.table_at) / header.entry_bytes);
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

// One colour channel of a masked pixel, widened or narrowed to 8 bits.
class MaskedChannel {
 public:
  explicit MaskedChannel(uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {}
  bool Present() const { return mask_ != 0; }
  uint8_t From(uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<uint8_t>(value >> (bits_ - 8));
    // A mask with gaps can give more than its bit count holds.
    return static_cast<uint8_t>(std::min<uint32_t>(value * 255 / ((1u << bits_) - 1), 255));
  }

 private:
  uint32_t mask_;
  int shift_;
  int bits_;
};

void ReadIndexedRow(const BmpHeader& header, const uint8_t* row, const Palette& palette, uint8_t* out) {
  const int per_byte = 8 / header.bits;
  const int index_mask = (1 << header.bits) - 1;
  for (int64_t x = 0; x < header.width; ++x, out += 4) {
    const int shift = 8 - header.bits * (1 + static_cast<int>(x % per_byte));
    const uint8_t* colour = &palette[((row[x / per_byte] >> shift) & index_mask) * 4];
    std::copy(colour, colour + 4, out);
  }
}

void ReadMaskedRow(const BmpHeader& header, const uint8_t* row, const MaskedChannel (&channels)[4], uint8_t* out) {
  for (int64_t x = 0; x < header.width; ++x, out += 4) {
    const uint32_t pixel = header.bits == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
    for (int c = 0; c < 3; ++c) out[c] = channels[c].From(pixel);
    out[3] = channels[3].Present() ? channels[3].From(pixel) : 255;
  }
}

// The picture carries its own alpha when some pixel is not opaque; when every
// pixel's alpha is 0 the writer left the byte empty, and the picture is opaque.
void SettleAlpha(TPixmap& picture) {
  bool any_shown = false;
  bool any_see_through = false;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* p = picture.PixelAt(0, y);
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      any_shown |= p[3] != 0;
      any_see_through |= p[3] != 255;
    }
  }
  if (!any_shown) {
    for (int y = 0; y < picture.Height(); ++y) {
      uint8_t* p = picture.PixelAt(0, y);
      for (int x = 0; x < picture.Width(); ++x, p += 4) p[3] = 255;
    }
  }
  picture.SetHasAlpha(any_shown && any_see_through);
}

PixmapPtr DecodeRows(const uint8_t* data, const BmpHeader& header) {
  PixmapPtr picture = TPixmap::Create(static_cast<int>(header.width), static_cast<int>(header.height), false);
  const Palette palette = ReadPalette(data, header);
  const MaskedChannel channels[4] = {MaskedChannel(header.masks[0]), MaskedChannel(header.masks[1]),
                                     MaskedChannel(header.masks[2]), MaskedChannel(header.masks[3])};
  const int64_t row_bytes = RowBytes(header);
  for (int64_t y = 0; y < header.height; ++y) {
    const uint8_t* row = data + header.pixels_at + row_bytes * (header.top_down ? y : header.height - 1 - y);
    uint8_t* out = picture->PixelAt(0, static_cast<int>(y));
    if (header.bits <= 8) {
      ReadIndexedRow(header, row, palette, out);
    } else if (header.bits == 24) {
      for (int64_t x = 0; x < header.width; ++x, out += 4, row += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 255;
      }
    } else {
      ReadMaskedRow(header, row, channels, out);
    }
  }
  if (channels[3].Present()) SettleAlpha(*picture);
  return picture;
}

// Walks a run-length coded stream, handing each pixel it sets to
// paint(x, y, index), y counted from the bottom row. Pixels past the right
// edge are dropped, as they are drawn; false when the stream is damaged: it
// moves past the right edge or below the picture, sets a pixel below it, or
// ends before its end mark.
template <typename Paint>
bool WalkRunLength(const BmpHeader& header, const uint8_t* at, const uint8_t* end, Paint&& paint) {
  const bool nibbles = header.compression == kRle4;
  // The i-th index of bytes: whole bytes, or their high nibble first.
  const auto index = [nibbles](const uint8_t* bytes, int i) {
    if (!nibbles) return int{bytes[i]};
    return i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 15;
  };
  int64_t x = 0;
  int64_t y = 0;
  while (end - at >= 2) {
    const uint8_t* pair = at;
    const int count = pair[0];
    const int code = pair[1];
    at += 2;
    if (count > 0) {  // a run of one index, or of two taking turns
      if (y >= header.height) return false;
      for (int i = 0; i < count && x < header.width; ++i, ++x) paint(x, y, index(pair + 1, nibbles ? i % 2 : 0));
    } else if (code == 0) {  // end of row
      x = 0;
      if (++y > header.height) return false;
    } else if (code == 1) {  // end of picture
      return true;
    } else if (code == 2) {  // move right and up
      if (end - at < 2) return false;
      x += at[0];
      y += at[1];
      at += 2;
      if (x > header.width || y > header.height) return false;
    } else {  // indices as they are, padded to an even byte count
      const int64_t bytes = nibbles ? (code + 1) / 2 : code;
      const int64_t padded = bytes + bytes % 2;
      if (end - at < padded || y >= header.height) return false;
      for (int i = 0; i < code && x < header.width; ++i, ++x) paint(x, y, index(at, i));
      at += padded;
    }
  }
  return false;
}

// A run-length coded picture may be far smaller than its pixels (one end mark
// leaves every pixel at colour 0), so the stream is walked whole before the
// picture is made.
PixmapPtr DecodeRunLength(const uint8_t* data, int64_t size, const BmpHeader& header) {
  const uint8_t* stream = data + header.pixels_at;
  const uint8_t* end = data + size;
  if (!WalkRunLength(header, stream, end, [](int64_t, int64_t, int) {})) return nullptr;
  PixmapPtr picture = TPixmap::Create(static_cast<int>(header.width), static_cast<int>(header.height), false);
  const Palette palette = ReadPalette(data, header);
  picture->Fill(palette[0], palette[1], palette[2], 255);
  const int64_t bottom = header.height - 1;
  WalkRunLength(header, stream, end, [&](int64_t x, int64_t y, int index) {
    std::copy_n(&palette[index * 4], 4, picture->PixelAt(static_cast<int>(x), static_cast<int>(bottom - y)));
  });
  return picture;
}

}  // namespace

bool ProbeBmpSize(const uint8_t* data, int64_t size, int& width, int& height) {
  BmpHeader header;
  if (!ReadHeader(data, size, header) || header.width > INT32_MAX || header.height > INT32_MAX) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

PixmapPtr DecodeBmp(const uint8_t* data, int64_t size) {
  BmpHeader header;
  if (!ReadHeader(data, size, header) || header.height > INT32_MAX) return nullptr;
  if (header.width > PictureByteLimit() / TPixmap::kBytesPerPixel / header.height) return nullptr;
  if (IsRunLength(header)) return DecodeRunLength(data, size, header);
  if (!RowsFit(header, size - header.pixels_at)) return nullptr;
  return DecodeRows(data, header);
}
