// The 2D drawing layer on the display's GL context: images, fonts and text,
// rectangles, colour, alpha, blend modes and a drawing scale, with pixel
// coordinates whose y points down. Images and fonts keep their pictures on the
// CPU and are uploaded again to every new context when next drawn.
// Main thread only, like all GL work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/font_2d.h"
#include "platform/pictures/pixmap.h"

// Blend modes of the 2D layer.
enum Blend2D : int {
  kMaskBlend = 1,   // pixels with alpha below one half are left out
  kSolidBlend = 2,  // drawn as they are
  kAlphaBlend = 3,  // mixed by alpha
  kLightBlend = 4,  // added
  kShadeBlend = 5,  // multiplied
};

// Image flags.
enum ImageFlags2D : int { kImageFiltered = 1, kImageMipmapped = 2 };

class TImage2D {
 public:
  // Null when the picture cannot be decoded.
  static std::shared_ptr<TImage2D> Load(const std::string& address, int flags = kImageFiltered);
  static std::shared_ptr<TImage2D> FromPixmap(PixmapPtr pixmap, int flags = kImageFiltered);
  ~TImage2D();
  TImage2D(const TImage2D&) = delete;
  TImage2D& operator=(const TImage2D&) = delete;

  int Width() const { return pixmap_->Width(); }
  int Height() const { return pixmap_->Height(); }
  const TPixmap& Pixmap() const { return *pixmap_; }
  // Binds the texture of the current context, uploading it first when needed.
  void Bind();

 private:
  TImage2D() = default;
  PixmapPtr pixmap_;
  int flags_ = 0;
  uint64_t generation_ = 0;
  uint32_t texture_ = 0;
};

// Puts the 2D layer's state into a fresh context: viewport and pixel
// projection of the display, identity matrices, no depth test, lighting, fog or
// culling. The display calls it when it opens.
void Reset2DState(int width, int height);

void SetColor2D(int red, int green, int blue);
void GetColor2D(int& red, int& green, int& blue);
void SetAlpha2D(float alpha);
float GetAlpha2D();
void SetBlend2D(int mode);
int GetBlend2D();
// Scales the size of what is drawn (not its position).
void SetScale2D(float x, float y);
void SetClsColor2D(int red, int green, int blue);

// Clears the colour and depth buffers with the clear colour.
void Cls2D();
void DrawRect2D(float x, float y, float width, float height);
void DrawImage2D(TImage2D& image, float x, float y);

// The font for DrawText2D; nullptr selects the built-in font.
void SetFont2D(std::shared_ptr<TFont2D> font);
std::shared_ptr<TFont2D> GetFont2D();
// The built-in font (always available).
std::shared_ptr<TFont2D> BuiltInFont2D();
// A line of text shows at most one character per pixel column of the
// display: text past that is neither measured nor drawn, and what lies past
// the display's right edge is not drawn either.
size_t LineCodePoints2D();
// Draws a line of UTF-8 text with its top-left corner at (x, y).
void DrawText2D(std::string_view text, float x, float y);
// Text size in the current font at scale 1.
int TextWidth2D(std::string_view text);
int TextHeight2D(std::string_view text);
// Draws with a font under the current GL matrices, colour and blending as
// they are (the engine's own text call sets those itself); glyphs whose pen
// position lies past `right` are left out.
void DrawTextRaw2D(TFont2D& font, std::string_view text, float x, float y, float scale_x = 1, float scale_y = 1,
                   float right = std::numeric_limits<float>::infinity());
