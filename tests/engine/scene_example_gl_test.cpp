// An example scene drawn the way a program would: a lit, textured sphere and
// cube, a translucent cylinder in front of them, a ring of camera-facing
// sprites (one additive, one rolled) and a cone on the floor, fogged into the
// distance. The frame is written to scene_example.png in the build folder for
// a person to look at; a few probes check the picture is what it should be.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

// A checkerboard picture of two colours, written as a PNG file.
std::string WriteChecker(const TempFolder& folder, const std::string& name, std::array<uint8_t, 4> a,
                         std::array<uint8_t, 4> b) {
  const auto p = TPixmap::Create(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const auto& c = ((x / 8 + y / 8) % 2) ? a : b;
      uint8_t* px = p->PixelAt(x, y);
      for (int i = 0; i < 4; ++i) px[i] = c[static_cast<size_t>(i)];
    }
  }
  const std::vector<uint8_t> png = EncodePng(*p, 5);
  folder.WriteFile(name, std::string(png.begin(), png.end()));
  return folder / name;
}

PixmapPtr ReadFrame() {
  const FrameRegion pixels = ReadWholeFrame();
  auto frame = TPixmap::Create(pixels.width, pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      uint8_t* dst = frame->PixelAt(x, y);
      for (size_t i = 0; i < 3; ++i) dst[i] = static_cast<uint8_t>(pixels.At(x, y)[i]);
      dst[3] = 255;
    }
  }
  return frame;
}

TEST(SceneExample, RendersALitTexturedTranslucentSceneWithSprites) {
  TempFolder folder;
  TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
  AmbientLight(40, 40, 50);

  const auto pivot = CreatePivot();
  const auto cam = CreateCamera(pivot);
  PositionEntity(pivot, 0, 2, -8);
  TurnEntity(cam, 12, 0, 0);
  CameraClsColor(cam, 30, 40, 70);
  CameraFogMode(cam, 1);
  CameraFogRange(cam, 10, 40);
  CameraFogColor(cam, 30, 40, 70);

  const auto sun = CreateLight(1);
  TurnEntity(sun, 40, -30, 0);
  const auto lamp = CreateLight(2);
  LightColor(lamp, 255, 180, 120);
  LightRange(lamp, 12);
  PositionEntity(lamp, -3, 3, -1);

  const auto wood = LoadTexture(WriteChecker(folder, "wood.png", {200, 140, 80, 255}, {120, 70, 30, 255}), 1 + 8);
  const auto tiles = LoadTexture(WriteChecker(folder, "tiles.png", {220, 220, 230, 255}, {60, 60, 90, 255}), 1 + 8);
  const auto glow = LoadTexture(WriteChecker(folder, "glow.png", {255, 230, 90, 255}, {90, 40, 10, 255}), 1);

  const auto floor = CreateCube();
  ScaleMesh(floor, 12, 0.1f, 12);
  PositionEntity(floor, 0, -1.1f, 6);
  EntityTexture(floor, tiles);
  ScaleTexture(tiles, 1.0f / 6, 1.0f / 6);

  const auto sphere = CreateSphere(24);
  PositionEntity(sphere, -1.8f, 0, 4);
  EntityTexture(sphere, wood);
  EntityShininess(sphere, 0.6f);

  const auto cube = CreateCube();
  PositionEntity(cube, 1.8f, 0, 5);
  TurnEntity(cube, 0, 35, 0);
  EntityTexture(cube, wood);

  const auto cone = CreateCone(24);
  PositionEntity(cone, 4, -0.2f, 9);
  ScaleEntity(cone, 0.8f, 0.8f, 0.8f);
  EntityColor(cone, 90, 200, 110);

  const auto glass = CreateCylinder(24);
  PositionEntity(glass, 0, -0.2f, 2);
  ScaleEntity(glass, 0.6f, 0.8f, 0.6f);
  EntityColor(glass, 120, 200, 255);
  EntityAlpha(glass, 0.45f);

  for (int i = 0; i < 7; ++i) {
    const auto s = CreateSprite();
    const float a = static_cast<float>(i) * 360.0f / 7.0f;
    PositionEntity(s, std::sin(a * 3.14159265f / 180) * 5, 2.2f, 8 + std::cos(a * 3.14159265f / 180) * 3);
    ScaleSprite(s, 0.5f, 0.5f);
    EntityTexture(s, glow);
    if (i == 0) EntityBlend(s, 3);
    if (i == 1) RotateSprite(s, 30);
  }

  RenderWorld();
  ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
  const PixmapPtr frame = ReadFrame();
  const std::vector<uint8_t> png = EncodePng(*frame, 6);
  const std::string out = std::string(VISTALOOM_BINARY_DIR) + "/scene_example.png";
  FILE* f = std::fopen(out.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);

  // The top corners show the clear colour; the middle is not empty.
  const uint8_t* corner = frame->PixelAt(2, 2);
  EXPECT_NEAR(30, corner[0], 3);
  EXPECT_NEAR(70, corner[2], 3);
  const uint8_t* middle = frame->PixelAt(kWidth / 2, kHeight / 2 + 40);
  EXPECT_FALSE(std::abs(middle[0] - 30) < 3 && std::abs(middle[2] - 70) < 3);

  TGlobal::ClearWorld(1, 1, 1);
  ClearTextureFilters();
  CloseGraphics();
}

}  // namespace
