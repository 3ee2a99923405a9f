// PNG and 24-bit encoding through FreeImage, from a copy of the picture's rows
// in FreeImage's bottom-up order.
#include "platform/pictures/picture_encoding.h"

#include <algorithm>

#include "platform/core/stream.h"
#include "platform/pictures/free_image_bitmaps.h"

namespace {

// A FreeImage bitmap of the picture: 32 bits with its alpha, or 24 bits of
// its colours alone.
BitmapPtr ToBitmap(const TPixmap& pixmap, bool with_alpha) {
  const int width = pixmap.Width();
  const int height = pixmap.Height();
  // Input pixels are always 4 bytes (RGBA); step is the output pixel size: 4 bytes for a 32-bit
  // bitmap with alpha, 3 for 24 bits of colour alone.
  const int step = with_alpha ? 4 : 3;
  BitmapPtr bitmap(
      FreeImage_Allocate(width, height, step * 8, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  if (!bitmap) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = pixmap.PixelAt(0, y);
    uint8_t* out = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, in += 4, out += step) {
      // The input holds red, green, blue, alpha in that order; the FI_RGBA_* offsets put each
      // channel where FreeImage's pixel layout keeps it.
      out[FI_RGBA_RED] = in[0];
      out[FI_RGBA_GREEN] = in[1];
      out[FI_RGBA_BLUE] = in[2];
      if (with_alpha) out[FI_RGBA_ALPHA] = in[3];
    }
  }
  return bitmap;
}

std::vector<uint8_t> SaveToBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags) {
  const MemoryPtr memory(FreeImage_OpenMemory());
  if (!memory || !FreeImage_SaveToMemory(format, bitmap, memory.get(), flags)) return {};
  BYTE* data = nullptr;
  DWORD size = 0;
  // data points into the memory stream's own buffer, so the bytes are copied into the vector
  // before memory goes out of scope.
  if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data) return {};
  return std::vector<uint8_t>(data, data + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const TPixmap& pixmap, int compression_level) {
  InstallFreeImageMessages();
  const BitmapPtr bitmap = ToBitmap(pixmap, true);
  if (!bitmap) return {};
  // zlib level 0 has its own flag; 1..9 are the flag value itself.
  const int level = std::clamp(compression_level, 0, 9);
  return SaveToBytes(bitmap.get(), FIF_PNG, level == 0 ? PNG_Z_NO_COMPRESSION : level);
}

std::vector<uint8_t> EncodeOpaque(const TPixmap& pixmap, int format, int flags) {
  InstallFreeImageMessages();
  const auto file_format = static_cast<FREE_IMAGE_FORMAT>(format);
  // Formats FreeImage cannot write, or cannot write at 24 bits, are refused before any bitmap is
  // built.
  if (!FreeImage_FIFSupportsWriting(file_format) || !FreeImage_FIFSupportsExportBPP(file_format, 24)) return {};
  const BitmapPtr bitmap = ToBitmap(pixmap, false);
  if (!bitmap) return {};
  return SaveToBytes(bitmap.get(), file_format, flags);
}

bool SavePixmapPng(const TPixmap& pixmap, TStream& stream, int compression_level) {
  const std::vector<uint8_t> bytes = EncodePng(pixmap, compression_level);
  if (bytes.empty()) return false;
  // A short write counts as failure: true only when the stream reports every byte written.
  return stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}
