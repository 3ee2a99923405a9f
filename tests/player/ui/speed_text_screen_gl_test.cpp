// The speed text in the lower right corner: on every display size, whatever
// it reads, paused or not, it leaves every button as it was. The buttons shrink
// with the display while the text would keep its size. Each display is as
// large as the screen or larger, so these tests run on an X server of their
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/api.h"
#include "osd_display_support.h"
#include "platform/display/display.h"
#include "player/show/scene_cameras.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "support/frame_pixels.h"

namespace {

class SpeedTextGL : public OsdDisplayGL {
 protected:
  void SetUp() override {
    OsdDisplayGL::SetUp();
    LoadOverlayFonts();
  }

  void TearDown() override {
    FreeOverlayFonts();
    OsdDisplayGL::TearDown();
  }

  // The frame with the overlay for a show speed.
  static FrameRegion FrameAt(float speed, int32_t paused) {
    RenderWorld();
    DrawOverlay(speed, paused, 0, 0);
    return ReadWholeFrame();
  }
};

// Where an item's quad lies on the screen (after a render).
struct Box {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Box QuadOf(const TOSDITem& item) {
  const auto& sprite = item.sprite;
  const float x = EntityX(sprite, 1), y = EntityY(sprite, 1), z = EntityZ(sprite, 1);
  CameraProject(OverlayCamera, x - sprite->scale_x, y + sprite->scale_y, z);
  const float left = ProjectedX(), top = ProjectedY();
  CameraProject(OverlayCamera, x + sprite->scale_x, y - sprite->scale_y, z);
  return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
          static_cast<int>(std::ceil(ProjectedX())), static_cast<int>(std::ceil(ProjectedY()))};
}

// Every item shown, with where it stands.
std::vector<std::pair<int32_t, Box>> ShownButtons() {
  std::vector<std::pair<int32_t, Box>> buttons;
  for (const auto& item : OSDList) {
    if (item->sprite->Hidden() == 0) buttons.emplace_back(item->id, QuadOf(*item));
  }
  return buttons;
}

// Each speed the faster and slower buttons step through, and the normal one.
constexpr float kSpeeds[] = {-32.0f, -16.0f, -8.0f, -4.0f, -2.0f, -1.0f, -0.5f, -0.25f,
                             0.25f,  0.5f,   1.0f,  2.0f,  4.0f,  8.0f,  16.0f, 32.0f};

// For every label the pixels of every button are the same with the text and
// without it, and the text shows, in the lower right corner; at speed 1
// nothing is drawn, paused or not.
TEST_P(SpeedTextGL, NoSpeedTextTouchesAButton) {
  const auto [width, height] = GetParam();
  ASSERT_EQ(GraphicsWidth(), width);
  ASSERT_EQ(GraphicsHeight(), height);
  const FrameRegion plain = FrameAt(1.0f, 0);
  const auto buttons = ShownButtons();
  for (const int32_t id : {100, 101, 325, 500, 600, 601}) {
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [id](const auto& b) { return b.first == id; })) << id;
  }
  for (const int32_t paused : {0, 1}) {
    for (const float speed : kSpeeds) {
      const std::string label = (paused != 0 ? "paused at " : "at ") + std::to_string(speed);
      const FrameRegion withSpeed = FrameAt(speed, paused);
      int changed = 0, elsewhere = 0;
      std::vector<int> overButton(buttons.size(), 0);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          int most = 0;
          for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(plain.At(x, y)[c] - withSpeed.At(x, y)[c]));
          if (most <= 2) continue;
          ++changed;
          for (size_t b = 0; b < buttons.size(); ++b) overButton[b] += buttons[b].second.Contains(x, y) ? 1 : 0;
          elsewhere += x < width / 2 || y < height - 100 ? 1 : 0;
        }
      }
      if (speed == 1.0f) {
        EXPECT_EQ(changed, 0) << label;
        continue;
      }
      EXPECT_GT(changed, 200) << label;
      EXPECT_EQ(elsewhere, 0) << label;
      for (size_t b = 0; b < buttons.size(); ++b) {
        EXPECT_EQ(overButton[b], 0) << "the speed text " << label << " covers item " << buttons[b].first;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, SpeedTextGL, ::testing::ValuesIn(kDisplaySizes), DisplayName);

}  // namespace
