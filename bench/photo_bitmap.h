// A photo-like picture for the picture benches and the show tests: smooth
// gradients with some noise, so a JPEG coder has realistic work. The caller
// unloads the bitmap.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

#include "tests/support/encoded_bitmap.h"

inline FIBITMAP* MakePhotoBitmap(int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 31);
      line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>((x * 255 / width + n) & 255);
      line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>((y * 255 / height + n) & 255);
      line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(((x + y) / 32 + n) & 255);
    }
  }
  return bitmap;
}

// The photo-like picture as JPEG file bytes.
inline std::vector<uint8_t> MakePhotoJpeg(int width, int height, int quality) {
  FIBITMAP* bitmap = MakePhotoBitmap(width, height);
  return EncodeAndUnload(bitmap, FIF_JPEG, quality);
}
