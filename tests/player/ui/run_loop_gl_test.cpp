// The run loop on a display, one frame at a time, driven by keys alone: the
// set shown, the details button, and the centre button and the set shown while
// the show is paused.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api.h"
#include "platform/display/draw_2d.h"
#include "platform/display/input.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"
#include "run_loop_support.h"
#include "support/frame_pixels.h"

namespace {

// The sets wheel marks the set shown from the start, before any set change.
TEST_F(RunLoopGL, TheSetShownIsSelectedFromTheFirstFrame) {
  ASSERT_EQ(CurrentSet->name, "Sky");
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  const auto icon = GetOSDItem(20001);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SetsWheel->target, icon);
  EXPECT_EQ(GetParent(GetOSDItem(702)->sprite), icon->sprite);
}

// Set names of megabytes cost a frame only what the screen shows of them: the
// labels under the icons are measured and drawn no further than the display's
// width, so the frame in which Esc is read ends at once. Each name here runs
// through some 300 distinct letters the label font has.
TEST_F(RunLoopGL, SetNamesOfMegabytesAreDrawnNoFurtherThanTheScreen) {
  std::string name;
  for (uint32_t code = 0x100; name.size() < (size_t{1} << 20); code = code == 0x4FF ? 0x100 : code + 1) {
    name += static_cast<char>(0xC0 | (code >> 6));
    name += static_cast<char>(0x80 | (code & 0x3F));
  }
  for (const int32_t id : {20000, 20001}) NameEntity(GetOSDItem(id)->sprite, name);
  // The wheel further in than it slides, so that the icons are on the screen.
  TranslateEntity(SetsWheel->anchor, -0.5f, 0.0f, 0.0f, 1);
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  ASSERT_TRUE(LabelFont());
  EXPECT_GT(LabelFont()->RenderedGlyphs(), 0);
  EXPECT_LE(LabelFont()->RenderedGlyphs(), kWidth / 4);
}

// Thirty sets more: the set shown first has its icon far round the wheel's
// queue, where icons have no sprite.
class ManySetsRunLoop : public RunLoopGL {
 protected:
  ManySetsRunLoop() {
    for (int i = 0; i < 30; ++i) setNames_.push_back("S" + std::to_string(i));
    firstSet_ = "S20";
  }
};

// The highlight waits hidden while the set's icon is off the rim, and marks
// the icon once the wheel has brought it round.
TEST_F(ManySetsRunLoop, TheHighlightWaitsForTheSetsIconToComeOntoTheRim) {
  ASSERT_EQ(CurrentSet->name, "S20");
  const auto icon = IconOfSet(CurrentSet);
  const auto highlight = GetOSDItem(702);
  ASSERT_TRUE(icon && highlight);
  EXPECT_EQ(icon->sprite, nullptr);
  // Each frame a long one, so that the wheel turns at its full pace.
  int64_t now = 0;
  SetMilliSecsSource([&now] { return now += 40; });
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_NE(highlight->sprite->hide, 0);
  const auto marked = [&] { return icon->sprite && GetParent(highlight->sprite).get() == icon->sprite.get(); };
  for (int frame = 0; frame < 3000 && !marked(); ++frame) {
    PressEsc();
    RunLoop();
  }
  ASSERT_TRUE(marked());
  EXPECT_EQ(highlight->sprite->hide, 0);
  EXPECT_FLOAT_EQ(highlight->sprite->scale_x, 1.5f * icon->sprite->scale_x);
}

TEST_F(RunLoopGL, TheDetailsButtonHidesForAnActivePictureWithoutDetails) {
  const auto picture = AddPicture("plain");
  picture->MakeActive(MainCamera, nullptr, 0);
  ShowEntity(GetOSDItem(355)->sprite);
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(DetailsElement, picture);
  EXPECT_NE(GetOSDItem(355)->sprite->hide, 0);
}

// The centre button shows what a click does: its two bars while the show runs,
// the triangle once Space has paused it. Each is the button's own picture, and
// the middle of the button, dark between the bars, is the triangle's light face.
TEST_F(RunLoopGL, TheCentreButtonShowsPauseWhileRunningAndPlayWhilePaused) {
  ShowItems();
  int frames = 0;
  int running = 0, paused = 0;  // brightness of the middle of the button shown
  SetFlipObserver([&] {
    if (++frames > 2) return;
    const auto shown = GetOSDItem(frames == 1 ? 500 : 501);
    EXPECT_EQ(shown->sprite->hide, 0) << shown->id;
    EXPECT_NE(GetOSDItem(frames == 1 ? 501 : 500)->sprite->hide, 0);
    const ScreenQuad quad = QuadOf(*shown);
    const Rgb middle = FramePixel(quad.left + quad.width / 2, quad.top + quad.height / 2);
    (frames == 1 ? running : paused) = middle.red + middle.green + middle.blue;
    EXPECT_LT(DifferenceFromPicture(Look({shown}).front()), kSamePicture) << shown->id;
    if (frames == 1) {
      PressKey(SDL_SCANCODE_SPACE);
    } else {
      PressEsc();
    }
  });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_GT(paused, running + 300) << running << " running, " << paused << " paused";
}

// A set the viewer asks for while paused starts the show again: paused, it
// would wait for its background, which comes in only while the show runs.
class PausedSetChange : public RunLoopGL {
 protected:
  static void ExpectTheSetAskedForToRun(const std::string& next) {
    CurrentSet->nextSet = next;
    PressKey(SDL_SCANCODE_SPACE);
    int frames = 0;
    SetFlipObserver([&] {
      if (++frames == 1) {
        EXPECT_EQ(GetOSDItem(500)->sprite->hide, 1);
        PressKey(SDL_SCANCODE_RIGHT);
      } else if (frames == 2) {
        EXPECT_EQ(CurrentSet->name, next);
        EXPECT_EQ(GetOSDItem(500)->sprite->hide, 0);
        EXPECT_EQ(GetOSDItem(501)->sprite->hide, 1);
        PressEsc();
      }
    });
    EXPECT_EQ(RunLoop(), 0);
  }
};

TEST_F(PausedSetChange, AnotherSetStartsTheShowAgain) {
  ExpectTheSetAskedForToRun("Sea");
}

// The set on screen loaded again (a set whose only follow-up is itself) is a
// set asked for too.
TEST_F(PausedSetChange, TheSetOnScreenLoadedAgainStartsTheShowAgain) {
  ExpectTheSetAskedForToRun(CurrentSet->name);
}

}  // namespace
