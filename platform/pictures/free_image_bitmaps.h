// FreeImage bitmaps and memory blocks owned for a scope, and its messages sent
// to the decoders' collectors: what the FreeImage-backed picture code shares.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <memory>

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const {
    if (bitmap) FreeImage_Unload(bitmap);
  }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
  void operator()(FIMEMORY* memory) const {
    if (memory) FreeImage_CloseMemory(memory);
  }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// A read-only memory block over existing bytes; null when there are none or
// more than FreeImage can address.
MemoryPtr OpenMemory(const uint8_t* data, int64_t size);

// Routes FreeImage's messages to ReportDecoderMessage (once per process).
void InstallFreeImageMessages();
