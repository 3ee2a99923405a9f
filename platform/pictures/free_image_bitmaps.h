// FreeImage bitmaps and memory blocks owned for a scope, and its messages sent
// to the decoders' collectors: what the FreeImage-backed picture code shares.
#pragma once

#include <FreeImage.h>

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

// Routes FreeImage's messages to ReportDecoderMessage (once per process).
void InstallFreeImageMessages();
