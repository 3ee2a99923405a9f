// The 2D layer under Xvfb: rectangles with scale and blending, images, text
// from the built-in and loaded fonts, and images and fonts that keep working
// after the display was closed and opened again.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/display/draw_2d.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Number of pixels in the rectangle whose red channel passes 100.
int LitPixels(int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (const Rgb& pixel : ReadFrameRegion(x0, y0, x1 - x0, y1 - y0).pixels) lit += pixel.red > 100 ? 1 : 0;
  return lit;
}

class Draw2D : public testing::Test {
 protected:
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
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    CloseGraphics();
  }
};

TEST_F(Draw2D, RectanglesScaleTheirSizeNotTheirPosition) {
  SetColor2D(255, 0, 0);
  SetScale2D(2, 1);
  DrawRect2D(10, 10, 20, 20);
  EXPECT_EQ(255, FramePixel(11, 11).red);
  EXPECT_EQ(255, FramePixel(48, 28).red);
  EXPECT_EQ(0, FramePixel(52, 15).red);
  EXPECT_EQ(0, FramePixel(8, 15).red);
  EXPECT_EQ(0, FramePixel(15, 32).red);
}

TEST_F(Draw2D, AlphaAndLightBlending) {
  SetColor2D(255, 0, 0);
  SetBlend2D(kAlphaBlend);
  SetAlpha2D(0.5f);
  DrawRect2D(0, 0, 10, 10);
  EXPECT_NEAR(128, FramePixel(5, 5).red, 2);
  SetBlend2D(kLightBlend);
  SetAlpha2D(1);
  SetColor2D(0, 0, 200);
  DrawRect2D(0, 0, 10, 10);
  EXPECT_NEAR(128, FramePixel(5, 5).red, 2);
  EXPECT_EQ(200, FramePixel(5, 5).blue);
}

TEST_F(Draw2D, ImagesDrawTheirPixelsAndMaskBlendLeavesOutTransparentOnes) {
  const PixmapPtr pixmap = TPixmap::Create(8, 4);
  pixmap->Fill(0, 255, 0, 255);
  pixmap->Window(4, 0, 4, 4)->Fill(0, 0, 255, 0);
  const auto image = TImage2D::FromPixmap(pixmap, 0);
  SetBlend2D(kMaskBlend);
  DrawImage2D(*image, 100, 50);
  EXPECT_EQ(255, FramePixel(101, 51).green);
  EXPECT_EQ(0, FramePixel(106, 51).blue);  // transparent half left out
  SetScale2D(4, 4);
  DrawImage2D(*image, 0, 60);
  EXPECT_EQ(255, FramePixel(14, 74).green);
  EXPECT_EQ(nullptr, TImage2D::Load("/no/such/picture.png"));
}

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
    EXPECT_EQ(255, FramePixel(1, 1).red) << round;
    EXPECT_GT(LitPixels(50, 50, 80, 70), 5) << round;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    CloseGraphics();
  }
}

TEST(Font2D, CodePointsReadUtf8AndFallBackToLatin1) {
  EXPECT_EQ((std::vector<uint32_t>{'a', 0xE9, 0x20AC}), CodePoints("a\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ((std::vector<uint32_t>{0xE9, 'x'}), CodePoints("\xE9x"));
  EXPECT_EQ((std::vector<uint32_t>{0xE2, 0x82}), CodePoints("\xE2\x82"));
}

}  // namespace
