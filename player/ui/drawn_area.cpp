// Where a sprite shows on the display. Its drawing matrix places the quad from
// -1 to 1 as the render pass draws it, so projecting that quad through the
// camera gives exactly the pixels it covers; the picture's alpha then tells
// which of them show the picture and which its transparency.
#include "player/ui/drawn_area.h"

#include <algorithm>
#include <cmath>

#include "engine/api.h"
#include "engine/camera.h"
#include "engine/sprite.h"
#include "platform/pictures/pixmap.h"

namespace {

// A texel at least half opaque is drawn: the soft shadow around a button, which
// fades out from below that, is not part of it.
constexpr float kDrawnAlpha = 0.5f;
// A larger picture keeps a coarser mask; no item is drawn larger than this.
constexpr int kMaskSide = 256;
// A quad seen edge-on covers no pixel.
constexpr float kEdgeOn = 1e-6f;

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// The quad on the screen: its centre and the screen vectors of its half axes,
// so that quad point (qx, qy) lies at centre + qx * across + qy * up.
struct ScreenQuad {
  Point centre;
  Point across;
  Point up;
  float depth = 0.0f;
};

// The window point of a point given in the drawing matrix's (stored) sense,
// whose z the camera takes negated back.
Point Project(const std::shared_ptr<TCamera>& camera, float x, float y, float z) {
  CameraProject(camera, x, y, -z);
  return {ProjectedX(), ProjectedY()};
}

bool ProjectQuad(const TSprite& sprite, const std::shared_ptr<TCamera>& camera, ScreenQuad& quad) {
  const TMatrix drawn = sprite.DrawingMatrix(*camera);
  const auto& g = drawn.grid;
  quad.centre = Project(camera, g[3][0], g[3][1], g[3][2]);
  quad.depth = ProjectedZ();
  const Point right = Project(camera, g[3][0] + g[0][0], g[3][1] + g[0][1], g[3][2] + g[0][2]);
  const Point top = Project(camera, g[3][0] + g[1][0], g[3][1] + g[1][1], g[3][2] + g[1][2]);
  quad.across = {right.x - quad.centre.x, right.y - quad.centre.y};
  quad.up = {top.x - quad.centre.x, top.y - quad.centre.y};
  const float area = quad.across.x * quad.up.y - quad.across.y * quad.up.x;
  return std::fabs(area) > kEdgeOn && quad.depth >= 0.0f && quad.depth <= 1.0f;
}

}  // namespace

bool DrawnBounds(const TSprite& sprite, const std::shared_ptr<TCamera>& camera, ScreenRect& bounds) {
  ScreenQuad quad;
  if (!camera || !ProjectQuad(sprite, camera, quad)) return false;
  const float reachX = std::fabs(quad.across.x) + std::fabs(quad.up.x);
  const float reachY = std::fabs(quad.across.y) + std::fabs(quad.up.y);
  bounds = {quad.centre.x - reachX, quad.centre.y - reachY, quad.centre.x + reachX, quad.centre.y + reachY};
  return true;
}

DrawnArea::DrawnArea(const TPixmap& picture)
    : width_(std::min(picture.Width(), kMaskSide)), height_(std::min(picture.Height(), kMaskSide)) {
  alpha_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const int sourceY = y * picture.Height() / height_;
    for (int x = 0; x < width_; ++x) {
      const int sourceX = x * picture.Width() / width_;
      alpha_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
          picture.PixelAt(sourceX, sourceY)[3];
    }
  }
}

bool DrawnArea::Covers(const TSprite& sprite, const std::shared_ptr<TCamera>& camera, int32_t x, int32_t y,
                       float& depth) const {
  ScreenQuad quad;
  if (alpha_.empty() || !camera || !ProjectQuad(sprite, camera, quad)) return false;
  // The pixel's centre, as the rasteriser decides which pixels a quad covers.
  const float dx = static_cast<float>(x) + 0.5f - quad.centre.x;
  const float dy = static_cast<float>(y) + 0.5f - quad.centre.y;
  const float area = quad.across.x * quad.up.y - quad.across.y * quad.up.x;
  const float qx = (dx * quad.up.y - dy * quad.up.x) / area;
  const float qy = (quad.across.x * dy - quad.across.y * dx) / area;
  if (std::fabs(qx) > 1.0f || std::fabs(qy) > 1.0f) return false;
  // The quad's top-left corner (-1, 1) shows the picture's top-left texel.
  if (!DrawnAt((qx + 1.0f) / 2.0f, (1.0f - qy) / 2.0f)) return false;
  depth = quad.depth;
  return true;
}

bool DrawnArea::DrawnAt(float u, float v) const {
  // Filtered as the texture is: between the four nearest texels.
  const float fx = std::clamp(u * static_cast<float>(width_) - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  const float fy = std::clamp(v * static_cast<float>(height_) - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, width_ - 1);
  const int y1 = std::min(y0 + 1, height_ - 1);
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const float upper = AlphaAt(x0, y0) * (1.0f - tx) + AlphaAt(x1, y0) * tx;
  const float lower = AlphaAt(x0, y1) * (1.0f - tx) + AlphaAt(x1, y1) * tx;
  return (upper * (1.0f - ty) + lower * ty) / 255.0f >= kDrawnAlpha;
}

float DrawnArea::AlphaAt(int x, int y) const {
  return static_cast<float>(alpha_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}
