// The CMYK / YCCK JPEG path: FreeImage gets the picture's bytes without their
// APP1 segments and its 24-bit result is copied into an opaque RGBA picture.
#include "platform/pictures/cmyk_jpeg.h"

#include <algorithm>
#include <vector>

#include "platform/pictures/free_image_bitmaps.h"
#include "platform/pictures/picture_limits.h"

namespace {

// The JPEG's bytes without its APP1 segments (EXIF, XMP): FreeImage's EXIF
// reader trusts the directory offsets and crashes on a damaged one, and the
// pixels need none of it (the orientation is read by our own walk).
std::vector<uint8_t> WithoutApp1(const uint8_t* data, int64_t size) {
  int64_t at = std::min<int64_t>(size, 2);  // past the start-of-image marker
  std::vector<uint8_t> kept(data, data + at);
  while (at + 4 <= size && data[at] == 0xFF && data[at + 1] != 0xDA && data[at + 1] != 0xD9) {
    const int64_t length = (int64_t{data[at + 2]} << 8) | data[at + 3];
    if (data[at + 1] == 0xFF || length < 2 || at + 2 + length > size) break;
    if (data[at + 1] != 0xE1) kept.insert(kept.end(), data + at, data + at + 2 + length);
    at += 2 + length;
  }
  kept.insert(kept.end(), data + at, data + size);
  return kept;
}

// Copies a FreeImage bitmap (bottom row first, BGR order on this platform)
// into a new top-row-first RGBA picture. Only the JPEGs our own decoder leaves
// (CMYK, YCCK) come this way, opaque, as FreeImage turns them into RGB.
PixmapPtr FromBitmap(FIBITMAP* source) {
  BitmapPtr converted;
  FIBITMAP* bitmap = source;
  if (FreeImage_GetBPP(source) != 24) {
    converted.reset(FreeImage_ConvertTo24Bits(source));
    if (!converted) return nullptr;
    bitmap = converted.get();
  }
  const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  if (width <= 0 || height <= 0 || RgbaBytes(width, height) > PictureByteLimit()) return nullptr;
  PixmapPtr pixmap = TPixmap::Create(width, height, false);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = FreeImage_GetScanLine(bitmap, height - 1 - y);
    uint8_t* out = pixmap->PixelAt(0, y);
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[FI_RGBA_RED];
      out[1] = in[FI_RGBA_GREEN];
      out[2] = in[FI_RGBA_BLUE];
      out[3] = 255;
    }
  }
  pixmap->SetHasAlpha(false);
  return pixmap;
}

}  // namespace

PixmapPtr DecodeCmykJpeg(const uint8_t* data, int64_t size, int scaled_longer) {
  InstallFreeImageMessages();
  const int flags = scaled_longer > 0 ? std::min(scaled_longer, 0xFFFF) << 16 : 0;
  const std::vector<uint8_t> bytes = WithoutApp1(data, size);
  const MemoryPtr memory = OpenMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
  const BitmapPtr bitmap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags));
  if (!bitmap) return nullptr;
  return FromBitmap(bitmap.get());
}
