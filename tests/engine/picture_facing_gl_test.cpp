// Which way round a textured quad shows its picture: a picture with four
// coloured quarters, loaded from a file, drawn on sprites and on a hand-made
// mesh quad and probed on screen. From the front the picture reads as it was
// painted; only the back of a quad (visible when culling is off) shows it
// reversed left to right.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/api_display.h"
#include "engine/global.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kYellow = {255, 255, 0};
constexpr Rgb kBlack = {0, 0, 0};

// A 64 x 64 picture: red top-left, blue top-right, green bottom-left, yellow
// bottom-right (rows run top first in memory).
std::string WriteQuarters(const TempFolder& folder) {
  const auto p = TPixmap::Create(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Rgb& c = y < 32 ? (x < 32 ? kRed : kBlue) : (x < 32 ? kGreen : kYellow);
      uint8_t* px = p->PixelAt(x, y);
      for (size_t i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(c[i]);
      px[3] = 255;
    }
  }
  const std::vector<uint8_t> png = EncodePng(*p, 1);
  folder.WriteFile("quarters.png", std::string(png.begin(), png.end()));
  return folder / "quarters.png";
}

// What the four screen probes around the centre (top-left, top-right,
// bottom-left, bottom-right) must show.
enum class Seen { Front, Back, Nothing };

std::array<Rgb, 4> Expected(Seen seen) {
  switch (seen) {
    case Seen::Front:
      return {kRed, kBlue, kGreen, kYellow};
    case Seen::Back:
      return {kBlue, kRed, kYellow, kGreen};
    default:
      return {kBlack, kBlack, kBlack, kBlack};
  }
}

// A quad of the sprite's shape built by hand: top-left of the picture at
// (-1, 1), u growing with x and v growing downward.
std::shared_ptr<TMesh> MeshQuad() {
  const auto mesh = CreateMesh();
  const auto surface = CreateSurface(mesh);
  AddVertex(surface, -1, 1, 0, 0, 0);
  AddVertex(surface, 1, 1, 0, 1, 0);
  AddVertex(surface, 1, -1, 0, 1, 1);
  AddVertex(surface, -1, -1, 0, 0, 1);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 2, 3);
  return mesh;
}

class PictureFacing : public testing::Test {
 protected:
  void SetUp() override {
    TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
    AmbientLight(0, 0, 0);
    picture_ = LoadTexture(WriteQuarters(folder_), 1);
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    TGlobal::ClearWorld(1, 1, 1);
    ClearTextureFilters();
    CloseGraphics();
  }
  TempFolder folder_;
  std::shared_ptr<TTexture> picture_;
};

TEST_F(PictureFacing, FrontsReadAsPaintedAndOnlyBacksAreReversed) {
  // The quad is 2 x 2 units, 4 units from the camera: 80 pixels across on a
  // 320-pixel display with a 90-degree view; the probes sit 20 pixels off the
  // centre, in the middle of each quarter.
  struct Case {
    const char* what;
    float camera_yaw;  // 0 looks along +z, 180 along -z
    float quad_z;
    std::function<std::shared_ptr<TMesh>()> make;
    float quad_yaw;
    int fx;
    Seen seen;
  };
  const auto sprite = [] { return std::static_pointer_cast<TMesh>(CreateSprite()); };
  const auto free_sprite = [] {
    const auto s = CreateSprite();
    SpriteViewMode(s, 2);
    return std::static_pointer_cast<TMesh>(s);
  };
  const Case cases[] = {
      {"camera-facing sprite ahead", 0, 4, sprite, 0, 1, Seen::Front},
      {"camera-facing sprite behind a turned camera", 180, -4, sprite, 0, 1, Seen::Front},
      {"camera-facing sprite turned away still faces", 0, 4, sprite, 180, 1, Seen::Front},
      {"free sprite unturned", 0, 4, free_sprite, 0, 1, Seen::Front},
      {"free sprite turned to face a turned camera", 180, -4, free_sprite, 180, 1, Seen::Front},
      {"free sprite turned away, culling off", 0, 4, free_sprite, 180, 17, Seen::Back},
      {"free sprite seen from behind, culling off", 180, -4, free_sprite, 0, 17, Seen::Back},
      {"free sprite turned away, culled", 0, 4, free_sprite, 180, 1, Seen::Nothing},
      {"mesh quad unturned", 0, 4, MeshQuad, 0, 1, Seen::Front},
      {"mesh quad turned away, culling off", 0, 4, MeshQuad, 180, 17, Seen::Back},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto camera = CreateCamera();
    TurnEntity(camera, 0, c.camera_yaw, 0);
    const auto quad = c.make();
    EntityTexture(quad, picture_);
    EntityFX(quad, c.fx);
    PositionEntity(quad, 0, 0, c.quad_z);
    TurnEntity(quad, 0, c.quad_yaw, 0);
    RenderWorld();
    const std::array<Rgb, 4> want = Expected(c.seen);
    const std::array<Rgb, 4> got = {FramePixel(140, 100), FramePixel(180, 100), FramePixel(140, 140),
                                    FramePixel(180, 140)};
    for (size_t i = 0; i < 4; ++i) {
      for (size_t ch = 0; ch < 3; ++ch) EXPECT_NEAR(want[i][ch], got[i][ch], 4) << "probe " << i << " channel " << ch;
    }
    FreeEntity(quad);
    FreeEntity(camera);
  }
}

}  // namespace
