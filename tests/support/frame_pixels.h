// Reading back what a GL test drew: pixels of the back buffer, placed from the
// top-left of the display as a person sees it (GL counts rows from the
// bottom), each as a red, green and blue colour.
#pragma once

#include <compare>
#include <cstddef>
#include <ostream>
#include <vector>

// A colour of the frame, each channel 0 to 255. Channels 0, 1 and 2 are red,
// green and blue, for checks that go over all three.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;

  constexpr int& operator[](size_t channel) { return channel == 0 ? red : channel == 1 ? green : blue; }
  constexpr int operator[](size_t channel) const { return channel == 0 ? red : channel == 1 ? green : blue; }
  auto operator<=>(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The pixels of a rectangle of the frame, its top row first.
struct FrameRegion {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  // x and y from the rectangle's top-left corner.
  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixel of the back buffer at (x, y) from the display's top-left.
Rgb FramePixel(int x, int y);
// The back buffer over the rectangle whose top-left corner is (left, top).
FrameRegion ReadFrameRegion(int left, int top, int width, int height);
// The whole back buffer.
FrameRegion ReadWholeFrame();
