// A click reaches an on-screen item exactly where the item is drawn, on
// displays of four sizes: for every clickable item in view, the run loop's hit
// function (PickOSDItem) finds it a little inside the pixels it covers and not
// a little outside them, in eight directions from its middle. What an item
// covers is read back: it is drawn alone over black and over white, and the
// difference gives how much of each pixel it covers; a pixel is the item's
// when the item covers at least half of it. Displays as large as the screen,
// or larger, run on an X server of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/api.h"
#include "osd_display_support.h"
#include "platform/display/display.h"
#include "player/content/shape_table.h"
#include "player/show/scene_cameras.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "support/frame_pixels.h"

namespace {

constexpr float kOwnPixel = 0.5f;
// How far inside or outside the item's pixels a click lands, in steps along
// the direction (a diagonal step is 1.4 pixels).
constexpr int kClickDepth = 2;

// How much an item covers of each pixel of a rectangle of the display.
struct Coverage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<float> share;

  bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
  float At(int x, int y) const {
    if (!Contains(x, y)) return 0.0f;
    return share[static_cast<size_t>(y - top) * static_cast<size_t>(width) + static_cast<size_t>(x - left)];
  }
  bool Own(int x, int y) const { return At(x, y) >= kOwnPixel; }
  // Every pixel within 2 of (x, y) is the item's, or none is.
  bool AllOwn(int x, int y) const { return CountOwn(x, y) == 25; }
  bool NoneOwn(int x, int y) const { return CountOwn(x, y) == 0; }
  int CountOwn(int x, int y) const {
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) count += Own(x + dx, y + dy) ? 1 : 0;
    }
    return count;
  }
};

FrameRegion DrawnOver(int grey, int left, int top, int width, int height) {
  const float level = static_cast<float>(grey);
  CameraClsColor(MainCamera, level, level, level);
  RenderWorld();
  return ReadFrameRegion(left, top, width, height);
}

// The item drawn with every other item hidden, over the part of the display
// within reach of (cx, cy).
Coverage CoverageOf(const TOSDITem& item, int cx, int cy, int reach) {
  const int left = std::max(0, cx - reach), top = std::max(0, cy - reach);
  const int width = std::min(GraphicsWidth(), cx + reach + 1) - left;
  const int height = std::min(GraphicsHeight(), cy + reach + 1) - top;
  std::vector<std::pair<std::shared_ptr<TSprite>, int32_t>> hidden;
  for (const auto& other : OSDList) {
    if (other->sprite == item.sprite) continue;
    hidden.emplace_back(other->sprite, other->sprite->hide);
    HideEntity(other->sprite);
  }
  const FrameRegion black = DrawnOver(0, left, top, width, height);
  const FrameRegion white = DrawnOver(255, left, top, width, height);
  for (const auto& [sprite, hide] : hidden) sprite->hide = hide;
  Coverage coverage{left, top, width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int seen = 0;
      for (size_t c = 0; c < 3; ++c) seen += white.At(x, y)[c] - black.At(x, y)[c];
      coverage.share.push_back(1.0f - static_cast<float>(seen) / (3.0f * 255.0f));
    }
  }
  return coverage;
}

struct Click {
  int x = 0, y = 0;
};

// Points a little inside and a little outside the item's pixels, along eight
// directions from (cx, cy); none off the display.
void ClicksAround(const Coverage& coverage, int cx, int cy, std::vector<Click>& inside, std::vector<Click>& outside) {
  const int directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& d : directions) {
    const auto at = [&](int step) { return Click{cx + step * d[0], cy + step * d[1]}; };
    int farthest = -1;
    for (int step = 0; coverage.Contains(at(step).x, at(step).y); ++step) {
      if (coverage.Own(at(step).x, at(step).y)) farthest = step;
    }
    if (farthest < 0) continue;
    for (int step = farthest - kClickDepth; step >= 0; --step) {
      if (!coverage.AllOwn(at(step).x, at(step).y)) continue;
      inside.push_back(at(step));
      break;
    }
    for (int step = farthest + kClickDepth; step <= farthest + 2 * kClickDepth; ++step) {
      if (!coverage.Contains(at(step).x, at(step).y) || !coverage.NoneOwn(at(step).x, at(step).y)) continue;
      outside.push_back(at(step));
      break;
    }
  }
}

std::string Describe(const TOSDITem* item) {
  return item ? "item " + std::to_string(item->id) : "nothing";
}

class ItemClickAreaGL : public OsdDisplayGL {
 protected:
  // The sets wheel turned until its first icon faces the display; the
  // view-time bar across the top, as with all the view time left; the
  // highlight, which never takes a click, out of the way.
  void SetUp() override {
    OsdDisplayGL::SetUp();
    for (int i = 0; i < 400 && SetsWheel->target; ++i) SetsWheel->Update(0.5f);
    ScaleSprite(GetOSDItem(400)->sprite, 1.0f, 0.075f);
    HideEntity(GetOSDItem(702)->sprite);
  }

  // Checks every clickable item shown and in view; returns their ids.
  std::set<int32_t> CheckShownItems() {
    const int width = GraphicsWidth(), height = GraphicsHeight();
    const float pixelsPerUnit = static_cast<float>(width) / 2.0f;
    RenderWorld();
    struct Found {
      std::shared_ptr<TOSDITem> item;
      std::vector<Click> inside, outside;
    };
    std::vector<Found> found;
    for (const auto& item : OSDList) {
      const auto& sprite = item->sprite;
      if (!item->clickable || sprite->Hidden() != 0) continue;
      CameraProject(OverlayCamera, EntityX(sprite, 1), EntityY(sprite, 1), EntityZ(sprite, 1));
      const int cx = static_cast<int>(ProjectedX()), cy = static_cast<int>(ProjectedY());
      // The quad, turned any way, lies within this square.
      const int reach =
          static_cast<int>(std::ceil(std::max(sprite->scale_x, sprite->scale_y) * 1.5f * pixelsPerUnit)) + 8;
      if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
      Found f{item, {}, {}};
      ClicksAround(CoverageOf(*item, cx, cy, reach), cx, cy, f.inside, f.outside);
      found.push_back(f);
    }
    // The clicks see the frame with everything that is shown, as the viewer does.
    RenderWorld();
    std::set<int32_t> checked;
    const std::string display = std::to_string(width) + "x" + std::to_string(height);
    for (const Found& f : found) {
      const int32_t id = f.item->id;
      EXPECT_GE(f.inside.size(), 1u) << "item " << id << " on " << display << " shows no solid pixels";
      EXPECT_GE(f.outside.size(), 3u) << "item " << id << " on " << display;
      for (const Click& c : f.inside) {
        const auto picked = PickOSDItem(c.x, c.y);
        EXPECT_EQ(picked, f.item) << display << ": a click at (" << c.x << ", " << c.y << "), inside item " << id
                                  << "'s pixels, reaches " << Describe(picked.get());
      }
      for (const Click& c : f.outside) {
        const auto picked = PickOSDItem(c.x, c.y);
        EXPECT_NE(picked, f.item) << display << ": a click at (" << c.x << ", " << c.y << "), outside item " << id
                                  << "'s pixels, reaches it";
      }
      checked.insert(id);
    }
    return checked;
  }
};

void ShowOneOfEachPair(bool first) {
  constexpr int32_t kPairs[3][2] = {{350, 351}, {450, 451}, {500, 501}};
  for (const auto& [one, other] : kPairs) {
    ShowEntity(GetOSDItem(first ? one : other)->sprite);
    HideEntity(GetOSDItem(first ? other : one)->sprite);
  }
}

TEST_P(ItemClickAreaGL, EveryItemAnswersInsideItsPixelsAndNotOutside) {
  ShowEntity(GetOSDItem(355)->sprite);
  ShowOneOfEachPair(true);
  std::set<int32_t> checked = CheckShownItems();
  ShowOneOfEachPair(false);
  for (const int32_t id : CheckShownItems()) checked.insert(id);

  // Every button and label, some shape buttons and the first set's icon.
  for (const int32_t id : {100, 101, 300, 325, 350, 351, 355, 450, 451, 500, 501, 600, 601, 700, 701, 20000}) {
    EXPECT_EQ(checked.count(id), 1u) << "item " << id << " was not checked";
  }
  EXPECT_GE(std::count_if(checked.begin(), checked.end(), [](int32_t id) { return id < kShapeCount; }), 3);
}

// Where the details button is drawn when there are details, a click with no
// details shown reaches nothing (not the auto-activation button above it).
TEST_P(ItemClickAreaGL, WhereTheHiddenDetailsButtonStandsAClickReachesNothing) {
  RenderWorld();
  const auto details = GetOSDItem(355)->sprite;
  ASSERT_NE(details->Hidden(), 0);
  CameraProject(OverlayCamera, EntityX(details, 1), EntityY(details, 1), EntityZ(details, 1));
  const auto picked = PickOSDItem(static_cast<int32_t>(ProjectedX()), static_cast<int32_t>(ProjectedY()));
  EXPECT_EQ(picked, nullptr) << Describe(picked.get());
}

INSTANTIATE_TEST_SUITE_P(Displays, ItemClickAreaGL, ::testing::ValuesIn(kDisplaySizes), DisplayName);

}  // namespace
