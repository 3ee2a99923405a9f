// Fuzz target: a custom-shape record as the content file carries it, read
// and, when it reads, written again and read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "platform/core/stream.h"
#include "player/content/custom_shape.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = TStream::FromMemory(data, static_cast<int64_t>(size));
  TCustomShape shape;
  if (shape.ReadFromStream(input) != 1) return 0;
  const auto written = TStream::FromBytes();
  shape.WriteToStream(*written);
  written->Seek(0);
  TCustomShape again;
  again.ReadFromStream(written);
  return 0;
}
