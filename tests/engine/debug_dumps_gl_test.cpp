// The inspector drawn on a real context under Xvfb: one frame with its text
// and markers over a lit cube leaves no GL error and changes the picture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/debug_dumps.h"
#include "engine/flint_2d.h"
#include "engine/global.h"
#include "platform/display/display.h"
#include "support/frame_pixels.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Channels that differ between two frames, over their first rows (all by default).
size_t ChangedChannels(const FrameRegion& before, const FrameRegion& after, int rows = kHeight) {
  size_t changed = 0;
  for (size_t i = 0; i < static_cast<size_t>(rows) * kWidth; ++i) {
    for (size_t c = 0; c < 3; ++c) changed += before.pixels[i][c] != after.pixels[i][c] ? 1 : 0;
  }
  return changed;
}

void InspectorFrame(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& cam) {
  TFlint2D::Begin2D();
  TDebug::DebugWorld();
  TDebug::DebugEntity(entity, cam);
  TFlint2D::End2D();
}

TEST(InspectorGl, DrawsTextAndMarkersWithoutGlErrors) {
  TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
  const auto cam = CreateCamera();
  const auto cube = CreateCube();
  PositionEntity(cube, 0, 0, 5);
  CreateLight(1);

  RenderWorld();
  const FrameRegion plain = ReadWholeFrame();
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

  InspectorFrame(cube, cam);  // makes the markers
  RenderWorld();              // draws them over the scene
  InspectorFrame(cube, cam);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  const FrameRegion inspected = ReadWholeFrame();

  EXPECT_GT(ChangedChannels(plain, inspected), 100u);
  // The header line sits in the top rows, well clear of the cube.
  EXPECT_GT(ChangedChannels(plain, inspected, 14), 10u);

  TGlobal::ClearWorld(1, 1, 1);
  CloseGraphics();
}

}  // namespace
