// EXIF orientation: the tag is read from the JPEG's APP1 segment by a walk
// that checks every offset against the bytes it has (the library's own EXIF
// reader trusts the directory offsets and crashes on a damaged one); the turn
// is a copy that takes each pixel from where the orientation says.
#include "platform/pictures/picture_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr int64_t kDirectoryEntryBytes = 12;

// The TIFF block of an APP1 "Exif" segment, read in the block's own byte order.
class TiffBlock {
 public:
  TiffBlock(const uint8_t* data, int64_t size)
      : data_(data), size_(size), little_endian_(size >= 2 && data[0] == 'I' && data[1] == 'I') {}

  // The Orientation value of the first directory, or 0 when the block holds none.
  int Orientation() const {
    if (size_ < 8) return 0;
    const bool big_endian = data_[0] == 'M' && data_[1] == 'M';
    if (!little_endian_ && !big_endian) return 0;
    if (Read(2, 2) != 42) return 0;
    const int64_t directory = Read(4, 4);
    if (directory < 8 || directory > size_ - 2) return 0;
    const int64_t entries = Read(directory, 2);
    for (int64_t i = 0; i < entries; ++i) {
      const int64_t entry = directory + 2 + i * kDirectoryEntryBytes;
      if (entry + kDirectoryEntryBytes > size_) return 0;
      if (Read(entry, 2) != kOrientationTag) continue;
      if (Read(entry + 2, 2) != kShortType || Read(entry + 4, 4) < 1) return 0;
      return static_cast<int>(Read(entry + 8, 2));
    }
    return 0;
  }

 private:
  // An unsigned number of `bytes` bytes at `at`, which the caller keeps inside the block.
  int64_t Read(int64_t at, int bytes) const {
    int64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int shift = little_endian_ ? 8 * i : 8 * (bytes - 1 - i);
      value |= static_cast<int64_t>(data_[at + i]) << shift;
    }
    return value;
  }

  const uint8_t* data_;
  int64_t size_;
  bool little_endian_;
};

// The orientation the segments before the picture data carry, or 0.
int JpegOrientation(const uint8_t* data, int64_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  int64_t at = 2;
  while (at + 4 <= size && data[at] == 0xFF) {
    if (data[at + 1] == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    const uint8_t marker = data[at + 1];
    if (marker == 0xD9 || marker == 0xDA) return 0;  // the end, or the picture data: no tag came first
    const int64_t length = (static_cast<int64_t>(data[at + 2]) << 8) | data[at + 3];
    if (length < 2 || at + 2 + length > size) return 0;
    const uint8_t* body = data + at + 4;
    const int64_t body_size = length - 2;
    if (marker == 0xE1 && body_size > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      if (const int orientation = TiffBlock(body + 6, body_size - 6).Orientation()) return orientation;
    }
    at += 2 + length;
  }
  return 0;
}

// Where the pixel at (x, y) of the upright picture lies in the stored one
// (width and height are the stored picture's).
struct SourcePixel {
  int x;
  int y;
};

SourcePixel SourceOf(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, height - 1 - x};
    case 7:
      return {width - 1 - y, height - 1 - x};
    case 8:
      return {width - 1 - y, x};
    default:
      return {x, y};
  }
}

}  // namespace

int ExifOrientation(const uint8_t* data, int64_t size) {
  if (!data) return 1;
  // Only JPEG files carry the tag among the pictures the player shows.
  const int orientation = JpegOrientation(data, size);
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

PixmapPtr Upright(const PixmapPtr& picture, int orientation) {
  if (!picture || orientation <= 1 || orientation > 8) return picture;
  const int width = picture->Width();
  const int height = picture->Height();
  const bool crosswise = orientation >= 5;
  PixmapPtr upright = TPixmap::Create(crosswise ? height : width, crosswise ? width : height, false);
  for (int y = 0; y < upright->Height(); ++y) {
    uint8_t* out = upright->PixelAt(0, y);
    for (int x = 0; x < upright->Width(); ++x, out += TPixmap::kBytesPerPixel) {
      const SourcePixel from = SourceOf(orientation, x, y, width, height);
      std::memcpy(out, picture->PixelAt(from.x, from.y), TPixmap::kBytesPerPixel);
    }
  }
  upright->SetHasAlpha(picture->HasAlpha());
  return upright;
}
