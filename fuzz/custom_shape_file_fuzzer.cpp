// Fuzz target: a stand-alone shape file (the record as lines of text) loaded
// and, when it loads, saved again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "player/content/custom_shape.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("Shape.txt", data, size);
  const auto shape = TCustomShape::NewFromFile(path);
  if (shape) shape->SaveFile(path);
  return 0;
}
