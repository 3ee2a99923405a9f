// A FreeImage bitmap written as file bytes in memory (JPEG, PNG, GIF, ...), for
// the tests, benches and fuzz seeds that make their own pictures.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

// The bitmap's file bytes in the given format and flags; empty when FreeImage
// cannot write it. The bitmap stays the caller's.
inline std::vector<uint8_t> EncodeBitmap(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  std::vector<uint8_t> bytes;
  if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    bytes.assign(data, data + size);
  }
  FreeImage_CloseMemory(memory);
  return bytes;
}

// The same, and the bitmap is unloaded.
inline std::vector<uint8_t> EncodeAndUnload(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags) {
  std::vector<uint8_t> bytes = EncodeBitmap(bitmap, format, flags);
  FreeImage_Unload(bitmap);
  return bytes;
}
