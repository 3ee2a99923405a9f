// A small sprite with a picture that has its own alpha (an opaque cross on a
// clear ground), a unit in front of a second camera as an on-screen button
// stands, drawn over the first camera's picture at entity alpha 1 and below,
// white and coloured, with and without mipmaps: the cross must show as the
// picture blended at that alpha, and a translucent sprite's ground not at all.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/api.h"
#include "engine/global.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 128;       // the picture's side in pixels
constexpr float kScale = 0.05f;  // 32 pixels across: a quarter of the picture's side, so mipmaps are used

// A white cross a quarter of the side thick on a fully transparent black ground.
PixmapPtr Cross() {
  PixmapPtr p = TPixmap::Create(kSide, kSide);
  p->Fill(0, 0, 0, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool bar = (x >= 3 * kSide / 8 && x < 5 * kSide / 8) || (y >= 3 * kSide / 8 && y < 5 * kSide / 8);
      if (!bar) continue;
      uint8_t* px = p->PixelAt(x, y);
      px[0] = px[1] = px[2] = px[3] = 255;
    }
  }
  p->SetHasAlpha(true);
  return p;
}

class TranslucentSprite : public testing::Test {
 protected:
  void SetUp() override {
    TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
    const std::vector<uint8_t> png = EncodePng(*Cross(), 5);
    folder_.WriteFile("cross.png", std::string(png.begin(), png.end()));
  }
  void TearDown() override {
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    TGlobal::ClearWorld(1, 1, 1);
    ClearTextureFilters();
    CloseGraphics();
  }
  TempFolder folder_;
};

// A sprite a unit in front of a second camera that clears only depth, over the
// first camera's picture: where the player hangs its buttons.
std::shared_ptr<TSprite> ButtonSprite(const std::shared_ptr<TTexture>& texture, const Rgb& ground) {
  const auto scene = CreateCamera();
  CameraClsColor(scene, static_cast<float>(ground[0]), static_cast<float>(ground[1]), static_cast<float>(ground[2]));
  const auto overlay = CreateCamera();
  PositionEntity(overlay, 1000, 1000, 1000);
  CameraRange(overlay, 0.1f, 20);
  CameraClsMode(overlay, 0, 1);
  const auto plane = CreatePivot(overlay);
  MoveEntity(plane, 0, 0, 1);
  // The picture on the surface, the look on the entity.
  const auto sprite = CreateSprite(plane);
  const auto brush = CreateBrush(255, 255, 255);
  BrushTexture(brush, texture, 0, 0);
  PaintSurface(GetSurface(sprite, 1), brush);
  ScaleSprite(sprite, kScale, kScale);
  EntityOrder(sprite, -5);
  EntityFX(sprite, 1);
  return sprite;
}

TEST_F(TranslucentSprite, TheCrossShowsBlendedAtTheEntityAlphaAndTheGroundNotAtAll) {
  const Rgb ground = {0, 0, 160};
  const Rgb white = {255, 255, 255};
  const Rgb yellow = {255, 255, 0};
  const int cx = kWidth / 2;
  const int cy = kHeight / 2;
  for (const int flags : {1, 1 + 8}) {
    for (const Rgb& colour : {white, yellow}) {
      for (const float alpha : {1.0f, 0.99f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags << ", colour " << colour[0] << "," << colour[1] << ","
                                        << colour[2] << ", alpha " << alpha);
        TGlobal::ClearWorld(1, 1, 1);
        const auto texture = LoadTexture(folder_ / "cross.png", flags);
        ASSERT_TRUE(texture);
        const auto sprite = ButtonSprite(texture, ground);
        EntityColor(sprite, static_cast<float>(colour[0]), static_cast<float>(colour[1]),
                    static_cast<float>(colour[2]));
        EntityAlpha(sprite, alpha);
        RenderWorld();

        Rgb want{};
        for (size_t i = 0; i < 3; ++i) {
          want[i] = static_cast<int>(alpha * static_cast<float>(colour[i]) + (1.0f - alpha) * ground[i] + 0.5f);
        }
        for (const auto& [x, y] : {std::array<int, 2>{cx, cy}, {cx - 10, cy}, {cx + 10, cy}, {cx, cy - 10}}) {
          const Rgb got = FramePixel(x, y);
          for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(want[i], got[i], 6) << "cross at " << x << "," << y;
        }
        // A translucent sprite blends by the picture's alpha too, so the clear
        // corners leave the first camera's picture alone. (At alpha 1 a texture
        // without the alpha flag is drawn opaque, ground and all.)
        if (alpha >= 1.0f) continue;
        for (const auto& [x, y] : {std::array<int, 2>{cx - 11, cy - 11}, {cx + 11, cy + 11}}) {
          const Rgb got = FramePixel(x, y);
          for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(ground[i], got[i], 6) << "ground at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
