// The 2D layer under Xvfb: rectangles with scale and blending, images, text
// from the built-in and loaded fonts, and images and fonts that keep working
// after the display was closed and opened again.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> codes;
  for (size_t at = 0; at < text.size();) codes.push_back(NextCodePoint(text, at));
  return codes;
}

TEST(Font2D, CodePointsReadUtf8AndFallBackToLatin1) {
  EXPECT_EQ((std::vector<uint32_t>{'a', 0xE9, 0x20AC}), CodePoints("a\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ((std::vector<uint32_t>{0xE9, 'x'}), CodePoints("\xE9x"));
  EXPECT_EQ((std::vector<uint32_t>{0xE2, 0x82}), CodePoints("\xE2\x82"));
}

// A UTF-8 text of the code points from `first` on, `count` of them.
std::string CodePointRun(uint32_t first, int count) {
  std::string text;
  for (uint32_t code = first; code < first + static_cast<uint32_t>(count); ++code) {
    if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
    } else {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// A title-sized font keeps its glyph pictures within the cache's size however
// many distinct characters pass through it; those that gave way are rendered
// again when drawn, and characters the font lacks share one picture.
TEST_F(Draw2D, TheGlyphCacheKeepsItsSizeOverThousandsOfDistinctCharacters) {
  ASSERT_TRUE(BuiltInFont2D());  // registers the embedded font file
  const auto font = TFont2D::Load("incbin::Platform/BuiltInFont.ttf", 128, kFontSmooth);
  ASSERT_TRUE(font);
  constexpr size_t kLimit = 512 << 10;
  font->SetGlyphCacheBytes(kLimit);
  SetFont2D(font);
  SetBlend2D(kAlphaBlend);
  SetScale2D(0.01f, 0.01f);  // a hundred glyphs fit the display
  // Letters, signs and symbols, then CJK ideographs the font lacks.
  for (const auto& [first, count] : {std::pair{0xA0u, 0x3000 - 0xA0}, std::pair{0x4E00u, 4000}}) {
    for (int at = 0; at < count; at += 100) {
      DrawText2D(CodePointRun(first + static_cast<uint32_t>(at), 100), 0, 0);
      EXPECT_LE(font->CachedBytes(), kLimit);
    }
  }
  // Some 570 of the characters have glyphs of their own, most of which gave way.
  EXPECT_GT(font->RenderedGlyphs(), 4 * static_cast<int64_t>(font->CachedGlyphs()));
  const size_t held = font->CachedGlyphs();
  const int64_t rendered = font->RenderedGlyphs();
  DrawText2D(CodePointRun(0x4E00, 4000), 0, 0);
  EXPECT_EQ(font->RenderedGlyphs(), rendered);  // the missing-glyph picture, held
  EXPECT_EQ(font->CachedGlyphs(), held);

  SetScale2D(0.25f, 0.25f);
  Cls2D();
  DrawText2D(CodePointRun(0x100, 1), 20, 10);  // the first drawn, which gave way long ago
  EXPECT_EQ(font->RenderedGlyphs(), rendered + 1);
  EXPECT_GT(LitPixels(20, 10, 60, 50), 20);
}

// A line holds at most one character per pixel column of the display: a text
// far wider is measured as that many of its characters, and nothing past the
// display's right edge is rendered.
TEST_F(Draw2D, ALineIsCutToTheDisplayBeforeItIsMeasuredOrRendered) {
  ASSERT_EQ(LineCodePoints2D(), static_cast<size_t>(kWidth));
  const std::string line(kWidth, 'a');
  EXPECT_EQ(TextWidth2D(line + std::string(100000, 'W')), TextWidth2D(line));
  EXPECT_EQ(TextWidth2D(CodePointRun(0x100, kWidth + 300)), TextWidth2D(CodePointRun(0x100, kWidth)));

  ASSERT_TRUE(BuiltInFont2D());
  const auto font = TFont2D::Load("incbin::Platform/BuiltInFont.ttf", 20, kFontSmooth);
  ASSERT_TRUE(font);
  SetFont2D(font);
  SetBlend2D(kAlphaBlend);
  const std::string wide = std::string(40, 'a') + CodePointRun(0x410, 32);  // Cyrillic past the edge
  ASSERT_GT(TextWidth2D(std::string(40, 'a')), kWidth);
  DrawText2D(wide, 0, 10);
  EXPECT_EQ(font->RenderedGlyphs(), 1);
  EXPECT_GT(LitPixels(0, 10, kWidth, 40), 100);
}

}  // namespace
