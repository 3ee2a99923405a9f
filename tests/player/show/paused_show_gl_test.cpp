// A paused show on a real display with the real loaders and an injected clock:
// for a whole minute nothing moves it on (set, shape, view time, the active
// picture, auto-activation), and once it runs again it goes on and hands over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/millisecs.h"
#include "played_show_support.h"
#include "player/app/shared_state.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/play_cycle.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/ui/core_3d.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// Sets A and B take turns, each showing two shapes for 3 s and bringing its
// four pictures forward by themselves.
void WriteShow(const std::string& path) {
  FixtureBytes bytes;
  bytes.Int(3).Str("Paused").Str("Tests").Str("2026").Str("").Str("").Str("");
  bytes.Int(0);
  const auto set = [](const std::string& name, const std::string& next) {
    return MakeSet([&](FixtureSet& s) {
      s.name = name;
      s.autoActivate = 1;
      s.pictures = "Photos";
      s.shapes =
          "1\0"s
          "8";
      s.times =
          "3000\0"s
          "3000";
      s.viewDuration = 3000;
      s.nextSet = next;
    });
  };
  const std::vector<FixtureSet> sets{MakeSet([](FixtureSet& s) {
                                       s.toolSet = 1;
                                       s.name = "Tools";
                                       s.nextSet = "A";
                                     }),
                                     set("A", "B"), set("B", "A")};
  bytes.Int(static_cast<int32_t>(sets.size()));
  for (const auto& s : sets) AppendSet(bytes, s);
  bytes.Int(1);
  bytes.Int(1).Str("Photos").Int(0).Int(4);
  for (int i = 0; i < 4; ++i) bytes.Image(TinyPng(64, 48, static_cast<uint8_t>(60 * i), 120, 200));
  bytes.Int(0);
  bytes.Save(path);
}

class PausedShowGL : public PlayedShowGL {
 protected:
  // One frame of the run loop's show work, 50 ms after the last.
  void Frame(float speed) {
    now_ += 50;
    UpdateAll(1, 1, speed);
    // A quality thread holds the countdowns while it works: let it finish.
    if (ChildThreadCount != 0) Delay(1);
  }

  TempFolder folder_;
  ScopedWorkingFolder working_{folder_.path()};
  ScopedContentModel model_;
};

TEST_F(PausedShowGL, NothingMovesOnForAMinuteAndThenTheShowGoesOnAndHandsOver) {
  const std::string show = folder_ / "show.qlw";
  WriteShow(show);
  ASSERT_TRUE(LoadWrapper(show));
  Start3D(320, 240, 32, 2, 60, "", 0);
  SetProcessorCountOverride(1);
  SwitchToolSetToNextSet();
  const auto a = CurrentSet;
  ASSERT_EQ(a->name, "A");
  // Running until a picture has come forward and the shape's view time counts.
  for (int frame = 0; frame < 200 && !(a->GetActiveElement() && a->timeLeft < a->viewDuration); ++frame) Frame(1.0f);
  const auto active = a->GetActiveElement();
  ASSERT_TRUE(active);
  ASSERT_LT(a->timeLeft, a->viewDuration);
  const int32_t shape = a->activeShape;
  const int32_t timeLeft = a->timeLeft;
  const float countdown = active->changeTime;

  const auto holdsStill = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) Frame(0.0f);
    EXPECT_EQ(CurrentSet->name, "A");
    EXPECT_EQ(a->activeShape, shape);
    EXPECT_EQ(a->timeLeft, timeLeft);
    EXPECT_EQ(a->expired, 0);
  };
  // Paused for half a minute: the picture stays forward, its countdown held.
  holdsStill(600);
  EXPECT_TRUE(a->GetActiveElement() == active);
  EXPECT_EQ(active->changeTime, countdown);
  // The viewer sends it back; for another half minute none comes forward.
  a->DeactivateAllElements();
  holdsStill(600);
  EXPECT_FALSE(a->GetActiveElement());

  // Running again: pictures come forward, the shapes change, the set hands over.
  bool cameForward = false;
  std::vector<int32_t> shapes;
  for (int frame = 0; frame < 2000 && CurrentSet == a; ++frame) {
    Frame(1.0f);
    if (CurrentSet != a) break;
    cameForward = cameForward || a->GetActiveElement();
    if (shapes.empty() || shapes.back() != a->activeShape) shapes.push_back(a->activeShape);
  }
  EXPECT_TRUE(cameForward);
  EXPECT_EQ(shapes, (std::vector<int32_t>{shape, 8, 100}));
  EXPECT_EQ(CurrentSet->name, "B");
}

}  // namespace
