// The 2D layer under Xvfb: rectangles with scale and blending, images, text
// from the built-in and loaded fonts, and images and fonts that keep working
// after the display was closed and opened again.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/display.h"
#include "platform/draw_2d.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// glReadPixels counts rows from the bottom, so y is flipped: y = 0 reads row 99.
std::array<int, 4> PixelAt(int x, int y) {
  uint8_t rgba[4] = {};
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Number of pixels in the rectangle whose red channel passes 100.
int LitPixels(int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) lit += PixelAt(x, y)[0] > 100 ? 1 : 0;
  }
  return lit;
}

class Draw2D : public testing::Test {
 protected:
  // Each test starts from solid blend, full alpha, unit scale, white and a nullptr font on a
  // cleared screen.
  void SetUp() override {
    ASSERT_TRUE(OpenGraphics(kWidth, kHeight, 0, 60, kGraphicsBackBuffer | kGraphicsDepthBuffer));
    SetBlend2D(kSolidBlend);
    SetAlpha2D(1);
    SetScale2D(1, 1);
    SetColor2D(255, 255, 255);
    SetFont2D(nullptr);
    Cls2D();
  }
  void TearDown() override {
    // Any GL error a test left behind fails it here, before the display closes.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    CloseGraphics();
  }
};

// Scale stretches the width only from the corner: x 10 with width 20 becomes 10 to 49, so 48 is
// red and 52 is not. The height stays 20, so y 32 is black.
TEST_F(Draw2D, RectanglesScaleTheirSizeNotTheirPosition) {
  SetColor2D(255, 0, 0);
  SetScale2D(2, 1);
  DrawRect2D(10, 10, 20, 20);
  EXPECT_EQ(255, PixelAt(11, 11)[0]);
  EXPECT_EQ(255, PixelAt(48, 28)[0]);
  EXPECT_EQ(0, PixelAt(52, 15)[0]);
  EXPECT_EQ(0, PixelAt(8, 15)[0]);
  EXPECT_EQ(0, PixelAt(15, 32)[0]);
}

// Half-alpha red over black gives about 128. Light blend then adds blue 200 and leaves red at 128.
TEST_F(Draw2D, AlphaAndLightBlending) {
  SetColor2D(255, 0, 0);
  SetBlend2D(kAlphaBlend);
  SetAlpha2D(0.5f);
  DrawRect2D(0, 0, 10, 10);
  EXPECT_NEAR(128, PixelAt(5, 5)[0], 2);
  SetBlend2D(kLightBlend);
  SetAlpha2D(1);
  SetColor2D(0, 0, 200);
  DrawRect2D(0, 0, 10, 10);
  EXPECT_NEAR(128, PixelAt(5, 5)[0], 2);
  EXPECT_EQ(200, PixelAt(5, 5)[2]);
}

// The right half of the 8 x 4 pixmap is blue with alpha 0, and mask blend leaves it out. At scale
// 4 the image is 32 x 16 from (0, 60), so (14, 74) falls in the green half.
TEST_F(Draw2D, ImagesDrawTheirPixelsAndMaskBlendLeavesOutTransparentOnes) {
  const PixmapPtr pixmap = TPixmap::Create(8, 4);
  pixmap->Fill(0, 255, 0, 255);
  pixmap->Window(4, 0, 4, 4)->Fill(0, 0, 255, 0);
  const auto image = TImage2D::FromPixmap(pixmap, 0);
  SetBlend2D(kMaskBlend);
  DrawImage2D(*image, 100, 50);
  EXPECT_EQ(255, PixelAt(101, 51)[1]);
  EXPECT_EQ(0, PixelAt(106, 51)[2]);  // transparent half left out
  SetScale2D(4, 4);
  DrawImage2D(*image, 0, 60);
  EXPECT_EQ(255, PixelAt(14, 74)[1]);
  EXPECT_EQ(nullptr, TImage2D::Load("/no/such/picture.png"));
}

// Every lit pixel must lie inside the measured box, with one pixel of slack to the right and
// below.
TEST_F(Draw2D, TextPutsPixelsInsideItsBox) {
  SetColor2D(255, 255, 255);
  SetBlend2D(kAlphaBlend);
  const int width = TextWidth2D("Hello");
  const int height = TextHeight2D("Hello");
  EXPECT_GT(width, 20);
  EXPECT_GE(height, 14);
  DrawText2D("Hello", 20, 30);
  EXPECT_GT(LitPixels(20, 30, 20 + width, 30 + height), 20);
  EXPECT_EQ(0, LitPixels(0, 0, kWidth, 29));
  EXPECT_EQ(0, LitPixels(20 + width + 1, 0, kWidth, kHeight));
  EXPECT_EQ(0, LitPixels(0, 30 + height + 1, kWidth, kHeight));
}

// Width is measured at scale 1. Drawing at scale 2 must light pixels in the second width past the
// start, which only doubled glyphs reach.
TEST_F(Draw2D, LoadedFontsScaleWithTheDrawingScale) {
  ASSERT_TRUE(BuiltInFont2D());  // registers the embedded font file
  const auto font = TFont2D::Load("incbin::Platform/BuiltInFont.ttf", 20, kFontSmooth | kFontBold);
  ASSERT_TRUE(font);
  EXPECT_EQ(nullptr, TFont2D::Load("/no/such/font.ttf", 20, 0));
  TempFolder folder;
  folder.WriteFile("bad.ttf", "not a font");
  EXPECT_EQ(nullptr, TFont2D::Load(folder / "bad.ttf", 20, 0));
  SetFont2D(font);
  SetBlend2D(kAlphaBlend);
  const int width = TextWidth2D("Ab");
  SetScale2D(2, 2);
  DrawText2D("Ab", 10, 10);
  EXPECT_GT(LitPixels(10 + width, 10, 10 + 2 * width, 10 + 2 * font->Height()), 10);
}

// The image is made before any display opens. Two open and close rounds must both draw it and the
// text.
TEST(Draw2DContexts, ImagesAndFontsWorkAgainInANewContext) {
  const PixmapPtr pixmap = TPixmap::Create(4, 4);
  pixmap->Fill(255, 0, 0, 255);
  const auto image = TImage2D::FromPixmap(pixmap);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(OpenGraphics(kWidth, kHeight, 0, 60, kGraphicsBackBuffer));
    SetBlend2D(kAlphaBlend);
    SetScale2D(1, 1);
    SetColor2D(255, 255, 255);
    SetFont2D(nullptr);
    Cls2D();
    DrawImage2D(*image, 0, 0);
    DrawText2D("Hi", 50, 50);
    EXPECT_EQ(255, PixelAt(1, 1)[0]) << round;
    EXPECT_GT(LitPixels(50, 50, 80, 70), 5) << round;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    CloseGraphics();
  }
}

// Valid UTF-8 decodes. A byte that starts no valid sequence, like E9 before x, or a cut sequence
// gives each byte as its own code point.
TEST(Font2D, CodePointsReadUtf8AndFallBackToLatin1) {
  EXPECT_EQ((std::vector<uint32_t>{'a', 0xE9, 0x20AC}), CodePoints("a\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ((std::vector<uint32_t>{0xE9, 'x'}), CodePoints("\xE9x"));
  EXPECT_EQ((std::vector<uint32_t>{0xE2, 0x82}), CodePoints("\xE2\x82"));
}

}  // namespace
