// The run loop's rules that need no display: speed steps, the speed text,
// the caption box, the title fade, the key hook, the display's memory charge,
// the loading bar's clamp, the fade of an empty set of on-screen items and the
// Escape kept through a load.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/display/input.h"
#include "player/pictures/loading_bar.h"
#include "player/ui/core_3d.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"

namespace {

TEST(RunLoopSpeed, FasterAndSlowerStepThroughTheSpeedsAndNeverReachZero) {
  const struct {
    float from, faster, slower;
  } cases[] = {
      {1.0f, 2.0f, 0.5f},      {32.0f, 32.0f, 16.0f},   {-32.0f, -16.0f, -32.0f}, {0.25f, 0.5f, -0.25f},
      {-0.25f, 0.25f, -0.5f},  {16.0f, 32.0f, 8.0f},    {-1.0f, -0.5f, -2.0f},    {0.5f, 1.0f, 0.25f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FasterSpeed(c.from), c.faster) << c.from;
    EXPECT_EQ(SlowerSpeed(c.from), c.slower) << c.from;
  }
  float speed = 1.0f;
  for (int i = 0; i < 20; ++i) {
    speed = SlowerSpeed(speed);
    EXPECT_NE(speed, 0.0f);
  }
  EXPECT_EQ(speed, -32.0f);
}

TEST(Overlay, SpeedText) {
  const struct {
    float speed;
    int paused;
    const char* text;
  } cases[] = {
      {1.0f, 0, ""},           {1.0f, 1, ""},          {2.0f, 0, "x2"},   {0.5f, 0, "50 percent"},
      {-1.0f, 0, "x-1"},       {-2.0f, 0, "x-2"},      {-0.25f, 0, "-25 percent"},
      {4.0f, 1, "Paused : x4"}, {0.25f, 0, "25 percent"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpeedText(c.speed, c.paused), c.text) << c.speed;
}

TEST(Overlay, CaptionIsCentredAndAWideOneShrinksToThreeQuartersOfTheDisplay) {
  const CaptionLayout narrow = LayoutCaption(100, 20, 800);
  EXPECT_EQ(narrow.scale, 1.0f);
  EXPECT_EQ(narrow.x, 350.0f);
  EXPECT_EQ(narrow.y, 15.0f);

  const CaptionLayout wide = LayoutCaption(1200, 20, 800);
  EXPECT_FLOAT_EQ(wide.scale, 0.5f);
  EXPECT_FLOAT_EQ(1200.0f * wide.scale, 600.0f);
  EXPECT_FLOAT_EQ(wide.x, 100.0f);

  // The box ends below the underline: 15 + 20 + 1 + ceil(2).
  EXPECT_TRUE(PointInCaption(narrow, 350, 15));
  EXPECT_TRUE(PointInCaption(narrow, 450, 38));
  EXPECT_FALSE(PointInCaption(narrow, 450, 39));
  EXPECT_FALSE(PointInCaption(narrow, 349, 20));
  EXPECT_FALSE(PointInCaption(narrow, 451, 20));
  EXPECT_FALSE(PointInCaption(narrow, 400, 14));
}

TEST(Overlay, TitleShrinksInTenPercentStepsAndFadesToZero) {
  EXPECT_EQ(TitleScale(500, 1000), 1.0f);
  const float scale = TitleScale(1000, 1000);
  EXPECT_LE(1000.0f * scale, 750.0f);
  EXPECT_GT(1000.0f * scale / 0.9f, 750.0f);

  EXPECT_FLOAT_EQ(DecayTitleAlpha(10.0f, 1.0f), 9.0f);
  EXPECT_EQ(DecayTitleAlpha(0.0105f, 1.0f), 0.0f);
  EXPECT_EQ(DecayTitleAlpha(5.0f, 0.0f), 5.0f);
}

TEST(Core3D, TheDisplayIsChargedEightBytesAPixel) {
  EXPECT_EQ(DisplayVideoMemory(1920, 1080), 16588800);
  EXPECT_EQ(DisplayVideoMemory(0, 0), 0);
}

TEST(LoadingBar, ProgressIsClampedAndNaNCountsAsDone) {
  EXPECT_EQ(ClampProgress(1.5f), 1.0f);
  EXPECT_EQ(ClampProgress(-0.2f), 0.0f);
  EXPECT_EQ(ClampProgress(0.4f), 0.4f);
  EXPECT_EQ(ClampProgress(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(LoadingBar, AFadeOfNoDurationOnlySetsTheFlag) {
  FadeProgress(0, 0);
  EXPECT_EQ(ProgressBarVisible.load(), 1);
  FadeProgress(1, 0);
  EXPECT_EQ(ProgressBarVisible.load(), 0);
}

// With no on-screen items the mean alpha is 0, not 0/0: an undefined mean
// would hold back every set switch that waits for the items to fade out.
TEST(RunLoopFade, NoOnScreenItemsGiveAMeanOfZero) {
  ASSERT_TRUE(OSDList.IsEmpty());
  const float mean = SetOSDFade(-0.05f, -1.0f);
  EXPECT_FALSE(std::isnan(mean));
  EXPECT_EQ(mean, 0.0f);
}

TEST(RunLoopKeys, EscOrACloseRequestEndsTheLoop) {
  ResetInput();
  EXPECT_EQ(HandleKeys(), 0);
  RequestAppTerminate();
  EXPECT_EQ(HandleKeys(), 1);
  EXPECT_EQ(HandleKeys(), 1);
  ResetInput();
}

SDL_Event KeyPress(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  return event;
}

// A load flushes the keys pressed meanwhile: an Escape among them still ends
// the loop, once. One pressed before the play cycle's keys were hooked (in the
// cycle before) ends nothing.
TEST(RunLoopKeys, AnEscapeOutlastsTheFlushOfALoadButNotThePlayCycle) {
  ResetInput();
  HandleSdlEvent(KeyPress(SDL_SCANCODE_ESCAPE));
  InstallKeyEventHook();
  EXPECT_EQ(HandleKeys(), 0);
  HandleSdlEvent(KeyPress(SDL_SCANCODE_ESCAPE));
  HandleSdlEvent(KeyPress(SDL_SCANCODE_SPACE));
  FlushKeys();
  EXPECT_EQ(KeyHit(32), 0);
  EXPECT_EQ(HandleKeys(), 1);
  EXPECT_EQ(HandleKeys(), 0);
  RemoveKeyEventHook();
  ResetInput();
}

TEST(KeyEventHook, OtherEventsPassUnchanged) {
  const struct {
    int32_t id, key, mods;
  } cases[] = {
      {EVENT_KEYDOWN, 81, 0},                 {EVENT_KEYDOWN, 81, MODIFIER_OPTION},
      {EVENT_KEYDOWN, 115, MODIFIER_CONTROL}, {EVENT_KEYUP, 81, MODIFIER_CONTROL},
      {EVENT_MOUSEDOWN, 1, MODIFIER_CONTROL}, {EVENT_KEYDOWN, 87, MODIFIER_CONTROL},
  };
  for (const auto& c : cases) {
    TEvent event{c.id, c.key, c.mods, 0, 0};
    EXPECT_EQ(KeyEventHook(EmitEventHook, &event), &event);
    EXPECT_EQ(event.data, c.key);
  }
  EXPECT_EQ(KeyEventHook(EmitEventHook, nullptr), nullptr);
}

TEST(KeyEventHookDeathTest, CtrlQAndAltF4EndTheProgramWithCodeZero) {
  TEvent ctrlQ{EVENT_KEYDOWN, 81, MODIFIER_CONTROL | MODIFIER_SHIFT, 0, 0};
  EXPECT_EXIT(KeyEventHook(EmitEventHook, &ctrlQ), ::testing::ExitedWithCode(0), "");
  TEvent altF4{EVENT_KEYDOWN, 115, MODIFIER_OPTION, 0, 0};
  EXPECT_EXIT(KeyEventHook(EmitEventHook, &altF4), ::testing::ExitedWithCode(0), "");
}

}  // namespace
