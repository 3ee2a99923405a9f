// Where a sprite shows on the display: the quad the camera draws it as, and
// the part of its picture that is drawn there. On-screen items answer
// clicks only on those pixels, and the overlay keeps its text off them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TCamera;
class TPixmap;
class TSprite;

// A rectangle of the display in pixels, y pointing down.
struct ScreenRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

// The rectangle of the display the sprite's quad covers; false when the camera
// cannot see it (edge-on, or never rendered).
bool DrawnBounds(const TSprite& sprite, const std::shared_ptr<TCamera>& camera, ScreenRect& bounds);

class DrawnArea {
 public:
  // Covers nothing.
  DrawnArea() = default;
  // The parts of the picture at least half opaque.
  explicit DrawnArea(const TPixmap& picture);

  // Whether the sprite, drawn with this picture, covers the pixel (x, y) of
  // the display through the camera; depth is then its window depth there (0
  // near, 1 far).
  bool Covers(const TSprite& sprite, const std::shared_ptr<TCamera>& camera, int32_t x, int32_t y, float& depth) const;

 private:
  // Whether the picture is drawn at texture coordinates (u, v), v downward.
  bool DrawnAt(float u, float v) const;
  float AlphaAt(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> alpha_;
};
