// The later BMP headers. Everything is read from outside bytes: every offset
// and length is checked against the file before it is used, and the pixel
// rows must all be there (a BMP cut short is refused, not half drawn).
#include "platform/bmp_decoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kClassicInfoBytes = 40;  // the header FreeImage reads

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct BmpHeader {
  int64_t info_bytes = 0;
  int64_t pixels_at = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows of the picture; the file stores them bottom-up unless top_down
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kRgb;
  int64_t colours = 0;     // colour table entries, for 8 bits and fewer
  uint32_t masks[4] = {};  // red, green, blue, alpha
};

bool ReadHeader(const uint8_t* data, int64_t size, BmpHeader& header) {
  if (!IsLaterBmp(data, size)) return false;
  header.info_bytes = Le32(data + kFileHeaderBytes);
  const uint8_t* info = data + kFileHeaderBytes;
  header.pixels_at = Le32(data + 10);
  header.width = static_cast<int32_t>(Le32(info + 4));
  const int64_t height = static_cast<int32_t>(Le32(info + 8));
  header.top_down = height < 0;
  header.height = height < 0 ? -height : height;
  header.bits = Le16(info + 14);
  header.compression = Le32(info + 16);
  const int64_t colours_used = Le32(info + 32);
  if (header.width < 1 || header.height < 1 || Le16(info + 12) != 1) return false;
  switch (header.bits) {
    case 1:
    case 4:
    case 8:
      header.colours =
          colours_used == 0 ? int64_t{1} << header.bits : std::min(colours_used, int64_t{1} << header.bits);
      break;
    case 16:
      header.masks[0] = 0x7C00;
      header.masks[1] = 0x03E0;
      header.masks[2] = 0x001F;
      break;
    case 24:
      break;
    case 32:
      header.masks[0] = 0xFF0000;
      header.masks[1] = 0xFF00;
      header.masks[2] = 0xFF;
      break;
    default:
      return false;
  }
  const bool masked = header.compression == kBitFields || header.compression == kAlphaBitFields;
  if (masked) {
    if (header.bits != 16 && header.bits != 32) return false;
    for (int c = 0; c < 3; ++c) header.masks[c] = Le32(info + 40 + 4 * c);
  } else if (header.compression == kRle8 || header.compression == kRle4) {
    if (header.bits != (header.compression == kRle8 ? 8 : 4) || header.top_down) return false;
  } else if (header.compression != kRgb) {
    return false;  // JPEG or PNG inside a BMP
  }
  if (header.info_bytes >= 56 && header.bits >= 16) header.masks[3] = Le32(info + 52);
  const int64_t table_end = kFileHeaderBytes + header.info_bytes + header.colours * 4;
  return table_end <= size && header.pixels_at >= kFileHeaderBytes + header.info_bytes && header.pixels_at <= size;
}

int64_t RowBytes(const BmpHeader& header) {
  return (header.width * header.bits + 31) / 32 * 4;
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

void ReadIndexedRow(const BmpHeader& header, const uint8_t* row, const uint8_t* table, uint8_t* out) {
  const int per_byte = 8 / header.bits;
  const int index_mask = (1 << header.bits) - 1;
  for (int64_t x = 0; x < header.width; ++x, out += 4) {
    const int shift = 8 - header.bits * (1 + static_cast<int>(x % per_byte));
    const int64_t index = (row[x / per_byte] >> shift) & index_mask;
    if (index < header.colours) {
      out[0] = table[index * 4 + 2];
      out[1] = table[index * 4 + 1];
      out[2] = table[index * 4];
    } else {
      out[0] = out[1] = out[2] = 0;
    }
    out[3] = 255;
  }
}

void ReadMaskedRow(const BmpHeader& header, const uint8_t* row, const MaskedChannel (&channels)[4], uint8_t* out) {
  for (int64_t x = 0; x < header.width; ++x, out += 4) {
    const uint32_t pixel = header.bits == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
    for (int c = 0; c < 3; ++c) out[c] = channels[c].From(pixel);
    out[3] = channels[3].Present() ? channels[3].From(pixel) : 255;
  }
}

// Run-length coded pictures have no masks and no alpha: with the classic
// header in front, FreeImage reads them as they are.
PixmapPtr DecodeWithClassicHeader(const uint8_t* data, int64_t size, const BmpHeader& header) {
  const int64_t dropped = header.info_bytes - kClassicInfoBytes;
  std::vector<uint8_t> classic(data, data + kFileHeaderBytes + kClassicInfoBytes);
  classic.insert(classic.end(), data + kFileHeaderBytes + header.info_bytes, data + size);
  const auto put32 = [&classic](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) classic[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put32(2, static_cast<uint32_t>(classic.size()));
  put32(10, static_cast<uint32_t>(header.pixels_at - dropped));
  put32(kFileHeaderBytes, kClassicInfoBytes);
  return DecodePixmap(classic.data(), static_cast<int64_t>(classic.size()));
}

}  // namespace

bool IsLaterBmp(const uint8_t* data, int64_t size) {
  if (!data || size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t info_bytes = Le32(data + kFileHeaderBytes);
  const bool later = info_bytes == 52 || info_bytes == 56 || info_bytes == 108 || info_bytes == 124;
  return later && kFileHeaderBytes + info_bytes <= size;
}

bool ProbeLaterBmpSize(const uint8_t* data, int64_t size, int& width, int& height) {
  BmpHeader header;
  if (!ReadHeader(data, size, header) || header.width > INT32_MAX || header.height > INT32_MAX) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

PixmapPtr DecodeLaterBmp(const uint8_t* data, int64_t size) {
  BmpHeader header;
  if (!ReadHeader(data, size, header)) return nullptr;
  if (header.width > PictureByteLimit() / TPixmap::kBytesPerPixel / header.height) return nullptr;
  if (header.compression == kRle8 || header.compression == kRle4) return DecodeWithClassicHeader(data, size, header);
  const int64_t row_bytes = RowBytes(header);
  if (row_bytes * header.height > size - header.pixels_at) return nullptr;
  PixmapPtr picture = TPixmap::Create(static_cast<int>(header.width), static_cast<int>(header.height), false);
  const uint8_t* table = data + kFileHeaderBytes + header.info_bytes;
  const MaskedChannel channels[4] = {MaskedChannel(header.masks[0]), MaskedChannel(header.masks[1]),
                                     MaskedChannel(header.masks[2]), MaskedChannel(header.masks[3])};
  bool any_alpha = false;
  for (int64_t y = 0; y < header.height; ++y) {
    const uint8_t* row = data + header.pixels_at + row_bytes * (header.top_down ? y : header.height - 1 - y);
    uint8_t* out = picture->PixelAt(0, static_cast<int>(y));
    if (header.bits <= 8) {
      ReadIndexedRow(header, row, table, out);
    } else if (header.bits == 24) {
      for (int64_t x = 0; x < header.width; ++x, out += 4, row += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 255;
      }
    } else {
      ReadMaskedRow(header, row, channels, out);
      for (int64_t x = 0; x < header.width && !any_alpha; ++x) any_alpha = out[x * 4 + 3] != 0;
    }
  }
  const bool has_alpha = channels[3].Present() && any_alpha;
  if (channels[3].Present() && !any_alpha) {
    for (int64_t y = 0; y < header.height; ++y) {
      uint8_t* out = picture->PixelAt(0, static_cast<int>(y));
      for (int64_t x = 0; x < header.width; ++x) out[x * 4 + 3] = 255;
    }
  }
  picture->SetHasAlpha(has_alpha);
  return picture;
}
