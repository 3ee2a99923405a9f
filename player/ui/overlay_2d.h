// The 2D overlay the run loop draws over each rendered frame: set names under
// the sets wheel's icons, the show speed, the content's fading title and the
// link caption of the active picture, plus the caption box used for clicks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TElement;
class TFont2D;

// Loads the four overlay fonts (once per run loop, under GraphicsMutex).
void LoadOverlayFonts();
// Drops the fonts (3D has ended).
void FreeOverlayFonts();
// The font of the set names (Null while the fonts are not loaded).
std::shared_ptr<TFont2D> LabelFont();

// The speed text: "" at speed 1, "x2", "50 percent", with "Paused : " in front while paused.
std::string SpeedText(float speed, int32_t paused);

// The link caption's placement for a display width.
struct CaptionLayout {
  float x = 0.0f;
  float y = 15.0f;
  float scale = 1.0f;
  int32_t textWidth = 0;
  int32_t textHeight = 0;
};
CaptionLayout LayoutCaption(int32_t textWidth, int32_t textHeight, int32_t displayWidth);
bool PointInCaption(const CaptionLayout& caption, int32_t x, int32_t y);
// The caption of a picture's link title in the link font (fonts must be loaded).
CaptionLayout CaptionOf(const TElement& element, int32_t displayWidth);
// The picture the details button shows the details of; the run loop sets it.
extern std::shared_ptr<TElement> DetailsElement;
// The picture whose link caption is drawn, and so can be clicked: the details
// element while it is active and has a link title and address; else Null.
std::shared_ptr<TElement> CaptionElement();

// Title fade: 10 at the start of every run loop.
extern float TitleAlpha;
// The next title alpha after one frame step (0 once below 0.01).
float DecayTitleAlpha(float alpha, float frameDelta);
// Title scale: 1, shrunk by 10 % steps until the title fits three quarters of the width.
float TitleScale(int32_t textWidth, int32_t displayWidth);

// Draws the overlay (after RenderWorld, under GraphicsMutex).
void DrawOverlay(float speed, int32_t paused, int32_t mouseX, int32_t mouseY);
