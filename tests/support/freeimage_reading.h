// What FreeImage makes of picture bytes, as an RGBA picture: the reference the
// tests hold our own decoders to.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

#include "platform/pictures/pixmap.h"

// A bitmap of any FreeImage type, copied top row first in RGBA order through
// its 32-bit conversion; the bitmap stays the caller's.
inline PixmapPtr RgbaCopyOfBitmap(FIBITMAP* bitmap) {
  FIBITMAP* rgba = FreeImage_ConvertTo32Bits(bitmap);
  if (!rgba) return nullptr;
  const int width = static_cast<int>(FreeImage_GetWidth(rgba));
  const int height = static_cast<int>(FreeImage_GetHeight(rgba));
  PixmapPtr picture = TPixmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = FreeImage_GetScanLine(rgba, height - 1 - y);
    for (int x = 0; x < width; ++x, in += 4) {
      uint8_t* out = picture->PixelAt(x, y);
      out[0] = in[FI_RGBA_RED];
      out[1] = in[FI_RGBA_GREEN];
      out[2] = in[FI_RGBA_BLUE];
      out[3] = in[FI_RGBA_ALPHA];
    }
  }
  FreeImage_Unload(rgba);
  return picture;
}

// The bytes decoded by FreeImage as the given format; null when it refuses
// them. The caller frees the bitmap.
inline FIBITMAP* FreeImageDecode(const std::vector<uint8_t>& bytes, FREE_IMAGE_FORMAT format) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  FIBITMAP* bitmap = FreeImage_LoadFromMemory(format, memory, 0);
  FreeImage_CloseMemory(memory);
  return bitmap;
}

// Whether FreeImage counts the bitmap's picture as carrying its own alpha.
inline bool FreeImageHasAlpha(FIBITMAP* bitmap) {
  return FreeImage_GetColorType(bitmap) == FIC_RGBALPHA || FreeImage_IsTransparent(bitmap);
}
