// The run loop's 2D overlay: drawn through the 2D layer on the engine's GL
// context after each render, block by block, each switching to the 2D state
// and back.
#include "player/ui/overlay_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/api.h"
#include "platform/display/display.h"
#include "platform/display/draw_2d.h"
#include "platform/display/input.h"
#include "player/app/frame_timer.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"
#include "player/show/content_file.h"
#include "player/show/scene_cameras.h"
#include "player/ui/drawn_area.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"

std::shared_ptr<TElement> DetailsElement;
float TitleAlpha = 10.0f;

namespace {

constexpr float kCaptionWidthShare = 0.75f;
constexpr float kTitleWidthShare = 0.75f;
constexpr float kCaptionTop = 15.0f;
constexpr int32_t kExitItem = 300;
constexpr int32_t kInfoItem = 325;
constexpr float kSpeedMargin = 15.0f;
// The colour links are drawn in when the pointer is elsewhere.
constexpr int kLinkRed = 0, kLinkGreen = 102, kLinkBlue = 204;

struct OverlayFonts {
  std::shared_ptr<TFont2D> title;
  std::shared_ptr<TFont2D> speed;
  std::shared_ptr<TFont2D> label;
  std::shared_ptr<TFont2D> link;
};

OverlayFonts& Fonts() {
  static OverlayFonts fonts;
  return fonts;
}

// Switches to the 2D layer with alpha blending for one block.
class Block2D {
 public:
  Block2D() {
    Begin2D();
    SetBlend2D(kAlphaBlend);
  }
  ~Block2D() { End2D(); }
  Block2D(const Block2D&) = delete;
  Block2D& operator=(const Block2D&) = delete;
};

void DrawShadowedText(const std::string& text, float x, float y, float a, float shadowShare) {
  SetAlpha2D(shadowShare * a);
  SetColor2D(0, 0, 0);
  DrawText2D(text, x + 2.0f, y + 2.0f);
  SetAlpha2D(0.9f * a);
  SetColor2D(255, 255, 255);
  DrawText2D(text, x, y);
}

void DrawSetNames(float a) {
  if (!SetsWheel || !OverlayCamera) return;
  Block2D block;
  SetFont2D(Fonts().label);
  for (const auto& item : SetsWheel->visiblePool) {
    if (!item || !item->sprite) continue;
    const auto& sprite = item->sprite;
    const float wx = EntityX(sprite, 1), wy = EntityY(sprite, 1), wz = EntityZ(sprite, 1);
    CameraProject(OverlayCamera, wx - sprite->scale_x, wy - sprite->scale_y, wz);
    const float x1 = ProjectedX();
    CameraProject(OverlayCamera, wx + sprite->scale_x, wy - sprite->scale_y, wz);
    const float x2 = ProjectedX();
    const float y = ProjectedY();
    // Read in place: a set's name may be megabytes, of which only what fits
    // the screen is measured and drawn.
    const std::string& name = sprite->name;
    const int32_t tw = TextWidth2D(name);
    const float tx = static_cast<float>(tw) <= x2 - x1 ? x1 + (x2 - x1) / 2.0f - static_cast<float>(tw / 2) : x1;
    SetAlpha2D(0.5f * a);
    SetColor2D(0, 0, 0);
    DrawText2D(name, tx + 2.0f, y + 2.0f);
    SetAlpha2D(0.9f * a);
    SetColor2D(255, 255, 255);
    DrawText2D(name, tx, y);
  }
}

// Where the speed text ends: a margin short of the info button, which shares
// the lower right corner with it and stands further in on wider displays; a
// margin short of the display's edge when there is no button.
float SpeedTextRight(int32_t width) {
  const float edge = static_cast<float>(width);
  const auto info = GetOSDItem(kInfoItem);
  if (!info || !info->sprite || !OverlayCamera) return edge - kSpeedMargin;
  const auto& sprite = info->sprite;
  CameraProject(OverlayCamera, EntityX(sprite, 1) - sprite->scale_x, EntityY(sprite, 1), EntityZ(sprite, 1));
  return std::min(edge, std::floor(ProjectedX())) - kSpeedMargin;
}

// Where the speed text may start: a margin beyond every item shown in the rows
// from top down to the display's bottom that lies left of where the text ends
// (the play controls in the middle of the bottom row).
float SpeedTextLeft(float top, float right) {
  float left = 0.0f;
  if (!OverlayCamera) return left;
  for (const auto& item : OSDList) {
    if (!item || !item->sprite || item->sprite->Hidden() != 0) continue;
    ScreenRect drawn;
    if (!DrawnBounds(*item->sprite, OverlayCamera, drawn)) continue;
    if (drawn.bottom <= top || drawn.left >= right) continue;
    left = std::max(left, std::ceil(drawn.right) + kSpeedMargin);
  }
  return left;
}

// The speed font keeps its size while the buttons shrink with the display: on
// a small one the text is scaled down to the room between the buttons.
void DrawSpeed(float speed, int32_t paused, float a, int32_t width, int32_t height) {
  const std::string text = SpeedText(speed, paused);
  if (text.empty() || a == 0.0f) return;
  Block2D block;
  SetFont2D(Fonts().speed);
  const float tw = static_cast<float>(TextWidth2D(text));
  const float th = static_cast<float>(TextHeight2D(text));
  const float bottom = static_cast<float>(height);
  const float right = SpeedTextRight(width);
  const float room = right - SpeedTextLeft(bottom - th, right);
  if (room <= 0.0f || tw <= 0.0f) return;
  const float scale = std::min(1.0f, room / tw);
  SetScale2D(scale, scale);
  DrawShadowedText(text, right - tw * scale, bottom - th * scale, a, 0.5f);
  SetScale2D(1.0f, 1.0f);
}

void DrawTitle(int32_t width, int32_t height) {
  if (TitleAlpha == 0.0f || !ContentHeader) return;
  const std::string& text = ContentHeader->title;
  Block2D block;
  SetFont2D(Fonts().title);
  const float ta = TitleAlpha > 1.0f ? 1.0f : TitleAlpha;
  const int32_t tw = TextWidth2D(text);
  const int32_t th = TextHeight2D(text);
  const float scale = TitleScale(tw, width);
  SetScale2D(scale, scale);
  const float x = static_cast<float>(width / 2) - static_cast<float>(tw) * scale / 2.0f;
  const float y = static_cast<float>(height / 2) - static_cast<float>(th) * scale / 2.0f;
  SetAlpha2D(0.75f * ta);
  SetColor2D(0, 0, 0);
  DrawText2D(text, x + 2.0f, y + 2.0f);
  SetAlpha2D(ta);
  SetColor2D(255, 255, 255);
  DrawText2D(text, x, y);
  TitleAlpha = DecayTitleAlpha(TitleAlpha, FrameDelta);
  SetScale2D(1.0f, 1.0f);
}

void DrawCaption(int32_t width, int32_t mouseX, int32_t mouseY) {
  const auto element = CaptionElement();
  if (!element) return;
  Block2D block;
  const CaptionLayout c = CaptionOf(*element, width);
  const float tw = static_cast<float>(c.textWidth);
  const float th = static_cast<float>(c.textHeight);
  const float underline = std::ceil(0.1f * th * c.scale);
  const std::string& text = element->urlTitle;
  SetScale2D(c.scale, c.scale);
  SetAlpha2D(0.75f);
  SetColor2D(255, 255, 255);
  DrawRect2D(c.x - 10.0f, c.y - 10.0f, tw + 20.0f, th + 20.0f);
  SetColor2D(0, 0, 0);
  DrawText2D(text, c.x + 1.0f, c.y + 1.0f);
  DrawRect2D(c.x + 2.0f, c.y + th * c.scale + 3.0f, tw, underline);
  SetAlpha2D(1.0f);
  if (PointInCaption(c, mouseX, mouseY)) {
    SetColor2D(255, 255, 255);
  } else {
    SetColor2D(kLinkRed, kLinkGreen, kLinkBlue);
  }
  DrawText2D(text, c.x, c.y);
  DrawRect2D(c.x, c.y + th * c.scale + 1.0f, tw, underline);
  SetScale2D(1.0f, 1.0f);
}

}  // namespace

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
  if (static_cast<float>(textWidth) > limit) caption.scale = limit / static_cast<float>(textWidth);
  caption.x = static_cast<float>(displayWidth / 2) - static_cast<float>(textWidth) * caption.scale / 2.0f;
  caption.y = kCaptionTop;
  return caption;
}

bool PointInCaption(const CaptionLayout& c, int32_t x, int32_t y) {
  const float scaledHeight = static_cast<float>(c.textHeight) * c.scale;
  const float underline = std::ceil(0.1f * scaledHeight);
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return fx >= c.x && fx <= c.x + static_cast<float>(c.textWidth) * c.scale && fy >= c.y &&
         fy <= c.y + scaledHeight + 1.0f + underline;
}

CaptionLayout CaptionOf(const TElement& element, int32_t displayWidth) {
  if (Fonts().link) SetFont2D(Fonts().link);
  return LayoutCaption(TextWidth2D(element.urlTitle), TextHeight2D(element.urlTitle), displayWidth);
}

std::shared_ptr<TElement> CaptionElement() {
  const auto element = DetailsElement;
  if (!element || element->active <= 0 || element->urlTitle.empty() || element->urlAddress.empty()) return nullptr;
  return element;
}

float DecayTitleAlpha(float alpha, float frameDelta) {
  const float next = alpha - alpha * 0.1f * frameDelta;
  return next < 0.01f ? 0.0f : next;
}

float TitleScale(int32_t textWidth, int32_t displayWidth) {
  float scale = 1.0f;
  const float limit = kTitleWidthShare * static_cast<float>(displayWidth);
  while (static_cast<float>(textWidth) * scale > limit) scale *= 0.9f;
  return scale;
}

void LoadOverlayFonts() {
  OverlayFonts& fonts = Fonts();
  fonts.title = TFont2D::Load("incbin::Bin/LiberationSans-Bold.ttf", 128, kFontSmooth);
  fonts.speed = TFont2D::Load("incbin::Bin/AIRSTREA.TTF", 64, kFontBold | kFontSmooth);
  fonts.label = TFont2D::Load("incbin::Bin/LiberationSans-Bold.ttf", 18, kFontSmooth);
  fonts.link = TFont2D::Load("incbin::Bin/LiberationSans-Regular.ttf", 20, kFontSmooth);
}

std::shared_ptr<TFont2D> LabelFont() {
  return Fonts().label;
}

void FreeOverlayFonts() {
  SetFont2D(nullptr);
  Fonts() = OverlayFonts{};
}

void DrawOverlay(float speed, int32_t paused, int32_t mouseX, int32_t mouseY) {
  const auto exitItem = GetOSDItem(kExitItem);
  const float a = exitItem ? exitItem->alpha : 0.0f;
  const int32_t width = GraphicsWidth();
  const int32_t height = GraphicsHeight();
  DrawSetNames(a);
  DrawSpeed(speed, paused, a, width, height);
  DrawTitle(width, height);
  DrawCaption(width, mouseX, mouseY);
}
