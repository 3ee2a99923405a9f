// Start and end of 3D and the per-frame update of the show.
#include "player/core_3d.h"

int64_t DisplayVideoMemory(int32_t width, int32_t height) {
  return static_cast<int64_t>(width * height * 8);
}

int32_t Start3D(int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t) { return 1; }
int32_t End3D() { return 0; }
int32_t UpdateAll(int32_t, int32_t, float) { return 0; }
int32_t PickAt(int32_t, int32_t) { return 0; }
