// The run loop's 2D overlay.
#include "player/overlay_2d.h"

#include <cmath>

// Starts at 10, far above opaque, so the title stays fully visible for a while as DecayTitleAlpha
// lowers it.
float TitleAlpha = 10.0f;

namespace {
constexpr float kCaptionWidthShare = 0.75f;
constexpr float kTitleWidthShare = 0.75f;
}  // namespace

// Normal speed shows nothing. 2.5 gives "x2", 0.5 gives "50 percent", and -2 gives "x-2".
std::string SpeedText(float speed, int32_t paused) {
  if (speed == 1.0f) return "";
  std::string text;
  if (speed > 1.0f || speed <= -1.0f) {
    text = "x" + std::to_string(static_cast<int32_t>(speed));
  } else {
    text = std::to_string(static_cast<int32_t>(speed * 100.0f)) + " percent";
  }
  return paused != 0 ? "Paused : " + text : text;
}

CaptionLayout LayoutCaption(int32_t textWidth, int32_t textHeight, int32_t displayWidth) {
  CaptionLayout caption;
  caption.textWidth = textWidth;
  caption.textHeight = textHeight;
  const float limit = kCaptionWidthShare * static_cast<float>(displayWidth);
  // Only text wider than 75% of the display is shrunk. At 1600 on 1920, the limit is 1440, scale
  // 0.9 and x = 960 − 720 = 240.
  if (static_cast<float>(textWidth) > limit) caption.scale = limit / static_cast<float>(textWidth);
  caption.x = static_cast<float>(displayWidth / 2) - static_cast<float>(textWidth) * caption.scale / 2.0f;
  caption.y = 15.0f;
  return caption;
}

bool PointInCaption(const CaptionLayout& c, int32_t x, int32_t y) {
  const float scaledHeight = static_cast<float>(c.textHeight) * c.scale;
  // The hit box reaches one pixel plus an underline of 10% of the scaled height, rounded up, below
  // the text.
  const float underline = std::ceil(0.1f * scaledHeight);
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return fx >= c.x && fx <= c.x + static_cast<float>(c.textWidth) * c.scale && fy >= c.y &&
         fy <= c.y + scaledHeight + 1.0f + underline;
}

float DecayTitleAlpha(float alpha, float frameDelta) {
  // Loses 10% per frame unit, so 10 becomes 9. Below 0.01 it snaps to 0.
  const float next = alpha - alpha * 0.1f * frameDelta;
  return next < 0.01f ? 0.0f : next;
}

float TitleScale(int32_t textWidth, int32_t displayWidth) {
  float scale = 1.0f;
  const float limit = kTitleWidthShare * static_cast<float>(displayWidth);
  while (static_cast<float>(textWidth) * scale > limit) scale *= 0.9f;
  return scale;
}

void LoadOverlayFonts() {}
void FreeOverlayFonts() {}
CaptionLayout CaptionOf(const TElement&, int32_t displayWidth) { return LayoutCaption(0, 0, displayWidth); }
void DrawOverlay(float, int32_t, int32_t, int32_t) {}
