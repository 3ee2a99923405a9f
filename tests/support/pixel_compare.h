// Pixel for pixel comparison of two RGBA pictures, for the decoder tests: the
// first few pixels that differ are named with both colours.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/pictures/pixmap.h"

using Rgba = std::array<uint8_t, 4>;

inline Rgba At(const TPixmap& picture, int x, int y) {
  const uint8_t* p = picture.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline void ExpectSamePixels(const TPixmap& picture, const TPixmap& reference) {
  ASSERT_EQ(picture.Width(), reference.Width());
  ASSERT_EQ(picture.Height(), reference.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgba got = At(picture, x, y);
      const Rgba want = At(reference, x, y);
      if (got == want || ++differing > 3) continue;
      ADD_FAILURE() << "pixel " << x << "," << y << ": " << int{got[0]} << " " << int{got[1]} << " " << int{got[2]}
                    << " " << int{got[3]} << " instead of " << int{want[0]} << " " << int{want[1]} << " "
                    << int{want[2]} << " " << int{want[3]};
    }
  }
}
