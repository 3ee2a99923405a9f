// The speed text in the lower right corner on full-size displays: it stands
// beside the info button, not over it. Each display is as large as the screen
// or larger, so these tests run on an X server of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/api.h"
#include "platform/display/display.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/content_model_support.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "support/frame_pixels.h"

namespace {

constexpr int32_t kInfoItem = 325;

class SpeedTextGL : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  void SetUp() override {
    ResetSharedState();
    InitCore();
    AllowedShapes = kDefaultAllowedShapes;
    Start3D(GetParam().first, GetParam().second, 0, 2, 60, "", 0);
    BuildOSD(200);
    // Every on-screen item faded in, as after some mouse activity.
    for (const auto& item : OSDList) {
      item->alphaChange = 1.0f;
      item->Update(1.0f);
    }
    LoadOverlayFonts();
  }

  void TearDown() override {
    FreeOverlayFonts();
    FreeWheels();
    End3D();
    ResetSharedState();
  }

  // The frame with the overlay for a show speed.
  static FrameRegion FrameAt(float speed) {
    RenderWorld();
    DrawOverlay(speed, 0, 0, 0);
    return ReadWholeFrame();
  }

  ScopedContentModel model_;
};

// Where the info button's quad lies on the screen (after a render).
struct Box {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Box InfoButtonBox() {
  const auto& sprite = GetOSDItem(kInfoItem)->sprite;
  const float x = EntityX(sprite, 1), y = EntityY(sprite, 1), z = EntityZ(sprite, 1);
  CameraProject(OverlayCamera, x - sprite->scale_x, y + sprite->scale_y, z);
  const float left = ProjectedX(), top = ProjectedY();
  CameraProject(OverlayCamera, x + sprite->scale_x, y - sprite->scale_y, z);
  return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
          static_cast<int>(std::ceil(ProjectedX())), static_cast<int>(std::ceil(ProjectedY()))};
}

// The button's pixels are the same with the speed text and without it, and
// the text shows, in the lower right corner.
TEST_P(SpeedTextGL, TheSpeedTextLeavesTheInfoButtonAlone) {
  const auto [width, height] = GetParam();
  ASSERT_EQ(GraphicsWidth(), width);
  ASSERT_EQ(GraphicsHeight(), height);
  const FrameRegion plain = FrameAt(1.0f);
  const FrameRegion withSpeed = FrameAt(8.0f);
  const Box button = InfoButtonBox();
  ASSERT_GT(button.right - button.left, 4);
  int changed = 0, overButton = 0, elsewhere = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int most = 0;
      for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(plain.At(x, y)[c] - withSpeed.At(x, y)[c]));
      if (most <= 2) continue;
      ++changed;
      overButton += button.Contains(x, y) ? 1 : 0;
      elsewhere += x < width / 2 || y < height - 100 ? 1 : 0;
    }
  }
  EXPECT_GT(changed, 200);
  EXPECT_EQ(overButton, 0);
  EXPECT_EQ(elsewhere, 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, SpeedTextGL,
                         ::testing::Values(std::make_pair(1280, 1024), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
