// FreeImage's memory blocks and its message hook.
#include "platform/pictures/free_image_bitmaps.h"

#include <limits>
#include <mutex>

#include "platform/pictures/decoder_messages.h"

namespace {

void ForwardFreeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
  ReportDecoderMessage(message ? message : "");
}

}  // namespace

MemoryPtr OpenMemory(const uint8_t* data, int64_t size) {
  if (!data || size <= 0 || size > std::numeric_limits<DWORD>::max()) return nullptr;
  // FreeImage only reads from a memory block opened over existing bytes.
  return MemoryPtr(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)));
}

void InstallFreeImageMessages() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_SetOutputMessage(ForwardFreeImageMessage); });
}
