// Fuzz target: the set and shape icons of a content file, decoded from the
// bytes of their record and encoded again as the writer does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/pixmap.h"
#include "player/icon_codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (const auto icon = DecodeIconPixmap(bytes)) EncodeIconPng(*icon, 5);
  return 0;
}
