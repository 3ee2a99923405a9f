// Fuzz target: the set and shape icons of a content file, decoded from the
// bytes of their record and encoded again as the writer does. An icon is a
// small button: an input that makes its decoding take more memory than the
// budget below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "platform/pictures/pixmap.h"
#include "player/content/icon_codec.h"

namespace {
constexpr int64_t kIconMemoryBudgetMb = 128;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const PeakMemoryWatch memory;
  if (const auto icon = DecodeIconPixmap(bytes)) EncodeIconPng(*icon, 5);
  if (memory.GrowthMb() > kIconMemoryBudgetMb) {
    std::fprintf(stderr, "An icon of %zu bytes took %lld MB to decode\n", size,
                 static_cast<long long>(memory.GrowthMb()));
    std::abort();
  }
  return 0;
}
