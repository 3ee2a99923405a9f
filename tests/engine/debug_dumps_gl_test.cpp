// The inspector drawn on a real context under Xvfb: one frame with its text
// and markers over a lit cube leaves no GL error and changes the picture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/api.h"
#include "engine/debug_dumps.h"
#include "engine/flint_2d.h"
#include "engine/global.h"
#include "platform/display.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::vector<unsigned char> Screen() {
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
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
  const auto plain = Screen();
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

  InspectorFrame(cube, cam);  // makes the markers
  RenderWorld();              // draws them over the scene
  InspectorFrame(cube, cam);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  const auto inspected = Screen();

  size_t changed = 0;
  for (size_t i = 0; i < plain.size(); ++i) changed += plain[i] != inspected[i] ? 1 : 0;
  EXPECT_GT(changed, 100u);
  // The header line sits in the top rows, well clear of the cube.
  size_t header = 0;
  for (size_t i = static_cast<size_t>(kHeight - 14) * kWidth * 4; i < plain.size(); ++i) {
    header += plain[i] != inspected[i] ? 1 : 0;
  }
  EXPECT_GT(header, 10u);

  TGlobal::ClearWorld(1, 1, 1);
  CloseGraphics();
}

}  // namespace
