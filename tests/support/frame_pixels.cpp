// Back-buffer pixels read with glReadPixels and turned the right way up.
#include "support/frame_pixels.h"

#include <GL/glew.h>

#include "platform/display/display.h"

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

Rgb FramePixel(int x, int y) {
  return ReadFrameRegion(x, y, 1, 1).pixels[0];
}

FrameRegion ReadFrameRegion(int left, int top, int width, int height) {
  // Read as RGBA, whose rows need no padding whatever the width.
  std::vector<unsigned char> upward(static_cast<size_t>(width) * height * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(left, GraphicsHeight() - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upward.data());
  FrameRegion region{width, height, {}};
  region.pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = &upward[static_cast<size_t>(height - 1 - y) * width * 4];
    for (int x = 0; x < width; ++x) region.pixels.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2]});
  }
  return region;
}

FrameRegion ReadWholeFrame() {
  return ReadFrameRegion(0, 0, GraphicsWidth(), GraphicsHeight());
}
