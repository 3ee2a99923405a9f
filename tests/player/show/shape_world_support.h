// A fixture for the shape and camera suites: an engine world without a display
// (with a display size the ratios can use), emptied with the view state, the
// custom shapes and the random seed after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/random.h"
#include "player/content/custom_shape.h"
#include "player/show/scene_cameras.h"
#include "support/engine_world.h"

class ShapeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_width_ = graphics_width;
    saved_height_ = graphics_height;
    graphics_width = 1024;
    graphics_height = 768;
    ResetCameraState();
    CustomShapes.Clear();
  }
  void TearDown() override {
    FreeEveryEntity();
    ResetCameraState();
    CustomShapes.Clear();
    graphics_width = saved_width_;
    graphics_height = saved_height_;
  }

 private:
  int32_t saved_width_ = 0;
  int32_t saved_height_ = 0;
};

inline void ExpectPlace(const std::shared_ptr<TEntity>& e, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(EntityX(e, 0), x, tolerance);
  EXPECT_NEAR(EntityY(e, 0), y, tolerance);
  EXPECT_NEAR(EntityZ(e, 0), z, tolerance);
}
