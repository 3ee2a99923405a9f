// The render pass on a real context under Xvfb, checked by pixel probes: clear
// modes of a second camera, hidden parents, alpha and fade, blending order,
// negative orders, full-bright colour, projection, sprite size and facing,
// vertex buffers at 250 triangles, cube maps, texture settings after a change,
// lights across the 2D switch and the light cap, and anti-aliasing outside the
// last camera's viewport.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/api.h"
#include "engine/global.h"
#include "platform/display/display.h"
#include "support/frame_pixels.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

void ExpectNear(const Rgb& want, const Rgb& got, int tolerance = 4) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(want[c], got[c], tolerance) << "channel " << c;
}

class Render : public testing::Test {
 protected:
  void SetUp() override {
    TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
    AmbientLight(0, 0, 0);
  }
  void TearDown() override {
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    AntiAlias(0);
    TGlobal::ClearWorld(1, 1, 1);
    ClearTextureFilters();
    CloseGraphics();
  }
  // A full-bright cube of the given colour at (x, y, z).
  static std::shared_ptr<TMesh> Cube(float r, float g, float b, float x, float y, float z) {
    auto cube = CreateCube();
    EntityColor(cube, r, g, b);
    EntityFX(cube, 1);
    PositionEntity(cube, x, y, z);
    return cube;
  }
};

TEST_F(Render, SecondCameraClearModes) {
  const auto first = CreateCamera();
  CameraClsColor(first, 0, 0, 255);
  Cube(255, 0, 0, 0, 0, 5);
  const auto second = CreateCamera();
  PositionEntity(second, 1000, 0, 0);  // sees nothing
  CameraClsMode(second, 0, 1);
  RenderWorld();
  ExpectNear({255, 0, 0}, FramePixel(160, 120));
  ExpectNear({0, 0, 255}, FramePixel(5, 5));
  CameraClsMode(second, 1, 1);
  RenderWorld();
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
}

TEST_F(Render, HiddenParentAlphaZeroAndFullFadeDrawNothing) {
  CreateCamera();
  const auto pivot = CreatePivot();
  const auto cube = Cube(255, 255, 255, 0, 0, 5);
  RenderWorld();
  ExpectNear({255, 255, 255}, FramePixel(160, 120));
  EntityParent(cube, pivot);
  HideEntity(pivot);
  RenderWorld();
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
  ShowEntity(pivot);
  EntityAlpha(cube, 0);
  RenderWorld();
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
  EntityAlpha(cube, 1);
  EntityAutoFade(cube, 1, 2);
  RenderWorld();
  EXPECT_EQ(1.0f, cube->fade_alpha);
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
}

TEST_F(Render, TranslucentMeshesBlendFarThenNear) {
  for (const bool near_first : {false, true}) {
    SCOPED_TRACE(near_first ? "near added first" : "far added first");
    TGlobal::ClearWorld(1, 0, 0);
    CreateCamera();
    std::shared_ptr<TMesh> far, near;
    if (near_first) near = Cube(0, 255, 0, 0, 0, 5);
    far = Cube(255, 0, 0, 0, 0, 10);
    if (!near_first) near = Cube(0, 255, 0, 0, 0, 5);
    EntityAlpha(far, 0.5f);
    EntityAlpha(near, 0.5f);
    RenderWorld();
    // green/2 over (red/2 over black): (64, 128, 0).
    ExpectNear({64, 128, 0}, FramePixel(160, 120), 6);
  }
}

TEST_F(Render, ATranslucentTemplateStaysTranslucentBesideItsOpaqueCopy) {
  CreateCamera();
  // The copy shares the template's surfaces; its own opaque look must not
  // decide how the template blends.
  const auto glass = Cube(255, 0, 0, -2, 0, 6);
  EntityAlpha(glass, 0.5f);
  const auto solid = CopyEntity(glass);
  EntityAlpha(solid, 1);
  PositionEntity(solid, 2, 0, 6);
  RenderWorld();
  ExpectNear({128, 0, 0}, FramePixel(160 - 53, 120), 6);
  ExpectNear({255, 0, 0}, FramePixel(160 + 53, 120));
}

TEST_F(Render, NegativeOrderDrawsOverANearerOpaqueMesh) {
  CreateCamera();
  Cube(255, 0, 0, 0, 0, 4);
  const auto behind = Cube(0, 0, 255, 0, 0, 10);
  RenderWorld();
  ExpectNear({255, 0, 0}, FramePixel(160, 120));
  EntityOrder(behind, -1);
  RenderWorld();
  ExpectNear({0, 0, 255}, FramePixel(160, 120));
}

TEST_F(Render, FullBrightShowsTheBrushColourWithoutLights) {
  CreateCamera();
  const auto cube = Cube(255, 128, 0, 0, 0, 5);
  RenderWorld();
  ExpectNear({255, 128, 0}, FramePixel(160, 120));
  EntityFX(cube, 0);
  RenderWorld();
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
}

TEST_F(Render, ProjectionOfTheCentreAndFieldOfView) {
  const auto cam = CreateCamera();
  RenderWorld();
  CameraProject(cam, 0, 0, 10);
  EXPECT_NEAR(160.0f, ProjectedX(), 0.01f);
  EXPECT_NEAR(120.0f, ProjectedY(), 0.01f);
  // A point on the edge of the 90-degree horizontal view.
  CameraProject(cam, 10, 0, 10);
  EXPECT_NEAR(320.0f, ProjectedX(), 0.01f);
  // fovy = 2 atan(1 / aspect) at zoom 1.
  GLfloat p[16];
  glMatrixMode(GL_PROJECTION);
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  glMatrixMode(GL_MODELVIEW);
  EXPECT_NEAR(1.0f / std::tan(std::atan(0.75f)), p[5], 1e-4f);
  CameraZoom(cam, 2);
  RenderWorld();
  CameraProject(cam, 10, 0, 10);
  EXPECT_NEAR(160.0f + 320.0f, ProjectedX(), 0.05f);
}

TEST_F(Render, SpriteCoversTwiceItsScaleAndFacesATurnedCamera) {
  const auto cam = CreateCamera();
  TurnEntity(cam, 0, 30, 0);
  const auto sprite = CreateSprite();
  EntityColor(sprite, 255, 255, 255);
  ScaleSprite(sprite, 1, 0.5f);
  TFormPoint(0, 0, 4, cam, nullptr);
  PositionEntity(sprite, TFormedX(), TFormedY(), TFormedZ());
  RenderWorld();
  // Half-width 1 at distance 4 over a half-view of 4: 80 pixels wide, 40 high.
  ExpectNear({255, 255, 255}, FramePixel(160 - 38, 120));
  ExpectNear({255, 255, 255}, FramePixel(160 + 38, 120));
  ExpectNear({0, 0, 0}, FramePixel(160 - 42, 120));
  ExpectNear({0, 0, 0}, FramePixel(160 + 42, 120));
  ExpectNear({255, 255, 255}, FramePixel(160, 120 - 18));
  ExpectNear({0, 0, 0}, FramePixel(160, 120 - 22));
}

// A viewport without height or width, or a zoom of 0, still gives a finite
// projection, frustum and point projection.
TEST_F(Render, EmptyViewportsAndZoomZeroProjectFinitely) {
  struct Case {
    const char* what;
    int width, height;
    float zoom;
  };
  const Case cases[] = {
      {"no height", kWidth, 0, 1.0f}, {"no width", 0, kHeight, 1.0f}, {"zoom 0", kWidth, kHeight, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto cam = CreateCamera();
    CameraViewport(cam, 0, 0, c.width, c.height);
    CameraZoom(cam, c.zoom);
    RenderWorld();
    for (const double v : cam->proj_mat) EXPECT_TRUE(std::isfinite(v));
    for (const auto& plane : cam->frustum) {
      for (const float v : plane) EXPECT_TRUE(std::isfinite(v));
    }
    CameraProject(cam, 1, 2, 10);
    EXPECT_TRUE(std::isfinite(ProjectedX()) && std::isfinite(ProjectedY()) && std::isfinite(ProjectedZ()));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    FreeEntity(cam);
  }
}

// A sprite's quad is drawn at its sprite scale, and so it is culled: a large
// sprite whose centre lies out of view still covers the right edge of it.
TEST_F(Render, ALargeSpriteWithItsCentreOutOfViewIsDrawn) {
  CreateCamera();
  const auto sprite = CreateSprite();
  EntityColor(sprite, 255, 255, 255);
  ScaleSprite(sprite, 6, 6);
  PositionEntity(sprite, 8, 0, 4);  // x from 2 to 14 at distance 4: the view ends at 4
  RenderWorld();
  ExpectNear({255, 255, 255}, FramePixel(kWidth - 10, kHeight / 2));
}

TEST_F(Render, VertexBuffersFromTwoHundredFiftyTriangles) {
  CreateCamera();
  const auto mesh = CreateMesh();
  EntityFX(mesh, 1 + 16);
  PositionEntity(mesh, 0, 0, 5);
  const auto surf = CreateSurface(mesh);
  const auto fill = [&](int triangles) {
    ClearSurface(surf);
    for (int t = 0; t < triangles; ++t) {
      const int v = AddVertex(surf, -1, -1, 0);
      AddVertex(surf, -1, 1, 0);
      AddVertex(surf, 1, 1, 0);
      AddTriangle(surf, v, v + 1, v + 2);
    }
  };
  fill(250);
  RenderWorld();
  const GLuint name = surf->vbo_id[0];
  ASSERT_NE(0u, name);
  EXPECT_TRUE(glIsBuffer(name));
  ExpectNear({255, 255, 255}, FramePixel(150, 110));
  fill(249);
  RenderWorld();
  EXPECT_EQ(0u, surf->vbo_id[0]);
  EXPECT_FALSE(glIsBuffer(name));
  ExpectNear({255, 255, 255}, FramePixel(150, 110));
}

TEST_F(Render, NoErrorWithOrWithoutBuffersAndWithCubeMaps) {
  CreateCamera();
  const auto sphere = CreateSphere(16);
  PositionEntity(sphere, 0, 0, 5);
  const auto cube = CreateCube();
  PositionEntity(cube, 2, 0, 6);
  EntityTexture(cube, CreateTexture(64, 64, 1 + 128));
  EntityTexture(sphere, CreateTexture(32, 32, 1 + 8 + 64), 0, 1);
  CreateLight(2);
  for (const int vbo : {0, 1}) {
    use_vbo = vbo;
    RenderWorld();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "use_vbo " << vbo;
  }
}

// Drawing gives a texture's GL name its filtering and wrapping only when they
// change, so a changed flag and a fresh name (a new upload into the same
// texture) must still get theirs; a name left with the default minifying
// filter would draw as an incomplete texture.
TEST_F(Render, TextureSettingsFollowChangedFlagsAndNewNames) {
  CreateCamera();
  const auto sprite = CreateSprite();
  PositionEntity(sprite, 0, 0, 4);
  const auto tex = CreateTexture(8, 8, 1);
  EntityTexture(sprite, tex);
  struct Step {
    const char* what;
    std::function<void()> change;
    GLint min_filter, wrap_s, wrap_t;
  };
  const Step steps[] = {
      {"first frame", [] {}, GL_LINEAR, GL_REPEAT, GL_REPEAT},
      {"same again", [] {}, GL_LINEAR, GL_REPEAT, GL_REPEAT},
      {"clamp u", [&] { tex->flags |= 16; }, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
      {"new names", [&] { TTexture::CreateTexture(8, 8, 1 + 16, 1, tex); }, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
      {"new frame name", [&] { tex->UploadFrame(tex->pixmap, 0); }, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
      {"clamp v", [&] { tex->flags |= 32; }, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {"mipmapped", [&] { TTexture::CreateTexture(8, 8, 1 + 8, 1, tex); }, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT,
       GL_REPEAT},
  };
  for (const Step& step : steps) {
    step.change();
    RenderWorld();
    glBindTexture(GL_TEXTURE_2D, (*tex->gltex)[0]);
    GLint min_filter = 0, wrap_s = 0, wrap_t = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    EXPECT_EQ(step.min_filter, min_filter) << step.what;
    EXPECT_EQ(step.wrap_s, wrap_s) << step.what;
    EXPECT_EQ(step.wrap_t, wrap_t) << step.what;
  }
}

TEST_F(Render, LightsKeepTheirSettingsAcrossThe2DSwitch) {
  CreateCamera();
  const auto cube = CreateCube();
  PositionEntity(cube, 0, 0, 5);
  const auto light = CreateLight(3);
  LightColor(light, 255, 0, 0);
  LightConeAngles(light, 20, 60);
  LightRange(light, 50);
  EXPECT_FLOAT_EQ(0.02f, light->range);
  EXPECT_FLOAT_EQ(10.0f, light->inner_ang);
  RenderWorld();
  const Rgb before = FramePixel(160, 120);
  EXPECT_GT(before[0], 100);
  EXPECT_LT(before[1], 10);
  Begin2D();
  End2D();
  RenderWorld();
  ExpectNear(before, FramePixel(160, 120), 2);
  GLfloat cutoff = 0, constant = 1;
  glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
  glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &constant);
  EXPECT_FLOAT_EQ(30.0f, cutoff);
  EXPECT_FLOAT_EQ(0.0f, constant);
  HideEntity(light);
  RenderWorld();
  ExpectNear({0, 0, 0}, FramePixel(160, 120));
}

TEST_F(Render, EightLightsAtMostAndCopiesDoNotCount) {
  std::vector<std::shared_ptr<TLight>> lights;
  for (int i = 0; i < 8; ++i) lights.push_back(CreateLight(1));
  for (const auto& l : lights) ASSERT_NE(nullptr, l);
  EXPECT_EQ(nullptr, CreateLight(1));
  const auto copy = CopyEntity(lights[0]);
  FreeEntity(copy);
  FreeEntity(copy);
  EXPECT_EQ(8, lights_used);
  EXPECT_EQ(nullptr, CreateLight(2));
  FreeEntity(lights[3]);
  FreeEntity(lights[3]);
  EXPECT_EQ(7, lights_used);
  EXPECT_NE(nullptr, CreateLight(2));
}

TEST_F(Render, AntiAliasingAveragesOutsideTheLastCamerasViewport) {
  CreateCamera();
  // The left edge lands a quarter into pixel column 120, which one pass in four covers.
  Cube(255, 255, 255, 0.00625f, 0, 5);
  const auto corner = CreateCamera();
  CameraViewport(corner, 0, 0, 16, 16);
  CameraClsMode(corner, 0, 0);
  PositionEntity(corner, 1000, 0, 0);
  AntiAlias(4);
  RenderWorld();
  // Somewhere along the cube's left edge a pixel is partly covered.
  bool averaged = false;
  for (int x = 110; x < 130; ++x) {
    const int v = FramePixel(x, 120).red;
    if (v > 30 && v < 225) averaged = true;
  }
  EXPECT_TRUE(averaged);
  ExpectNear({255, 255, 255}, FramePixel(160, 120));
}

}  // namespace
