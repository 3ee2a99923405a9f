// The run loop on a display of its own, driven by the pointer: clicks on the
// details button, beside the auto-activation button and on the link caption
// (one whose link is refused too), and the on-screen items fading in on mouse
// activity and out when idle, also while the show is paused. The pointer is the X server's, so no other test's
// window may lie over this one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/core/platform_log.h"
#include "platform/display/input.h"
#include "player/app/log.h"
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

// Every test starts with the pointer in the middle of the window, wherever
// the test before it in the process left the pointer: a move to any other
// point is then a motion the loop sees from one frame to the next.
class RunLoopInputGL : public RunLoopGL {
 protected:
  void SetUp() override {
    RunLoopGL::SetUp();
    MoveMouseTo(kWidth / 2, kHeight / 2);
  }
};

// The picture whose details button is clicked goes back to the shape in that
// very frame: the box still gets that picture (a Null one ended the program).
TEST_F(RunLoopInputGL, TheDetailsBoxGetsThePictureWhoseButtonWasClicked) {
  const auto picture = AddPicture("sky");
  picture->detailText = "About the sky";
  DetailsElement = picture;  // active in the frame before, inactive now
  ShowItems();
  const auto details = GetOSDItem(355);
  ShowEntity(details->sprite);
  const auto [x, y] = ScreenPoint(details);
  ClickAt(x, y);
  EXPECT_EQ(RunLoop(), 2);
  EXPECT_EQ(DetailsElement, picture);
}

// A click reaches a button only where the button is drawn: where the details
// button stands, with no details to show, a click leaves auto-activation as it
// was (the auto-activation button above it once answered there too); on that
// button, a click turns auto-activation off.
TEST_F(RunLoopInputGL, AClickBelowTheAutoActivationButtonLeavesItAlone) {
  CurrentSet->autoActivate = 1;  // its button, item 350, is the one shown
  ShowItems();
  const auto [belowX, belowY] = ScreenPoint(GetOSDItem(355));
  const auto button = ScreenPoint(GetOSDItem(350));
  ClickAt(belowX, belowY);
  int frames = 0;
  SetFlipObserver([&] {
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(CurrentSet->autoActivate, 1);
      ClickAt(button.first, button.second);
    } else if (frames == 2) {
      EXPECT_EQ(CurrentSet->autoActivate, 0);
      PressEsc();
    }
  });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(frames, 3);
}

// Only the caption that is drawn (the details element's) can be clicked:
// another active picture's link, drawn nowhere, opens nothing. In the loop's
// first frame no picture has been taken as the details element yet.
TEST_F(RunLoopInputGL, AClickOpensOnlyTheLinkWhoseCaptionIsDrawn) {
  const auto first = AddPicture("first");
  const auto second = AddPicture("second");
  second->urlAddress = "http://example.org/second";
  second->urlTitle = "The second picture's page";
  first->MakeActive(MainCamera, nullptr, 0);
  second->MakeActive(MainCamera, nullptr, 0);
  LoadOverlayFonts();
  const CaptionLayout caption = CaptionOf(*second, GraphicsWidth());
  ClickAt(static_cast<int32_t>(caption.x) + 5, static_cast<int32_t>(caption.y) + 5);
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
}

// A link the opener refuses (a mail link that would attach a file) opens
// nothing and does not end the show: the loop runs on to the Esc after it.
TEST_F(RunLoopInputGL, ACaptionWhoseLinkIsRefusedOpensNothingAndTheShowGoesOn) {
  const std::string link = "mailto:us@example.org?attach=/etc/passwd";
  const auto picture = AddPicture("mail");
  picture->urlAddress = link;
  picture->urlTitle = "Write to us";
  picture->MakeActive(MainCamera, nullptr, 0);
  LoadOverlayFonts();
  const CaptionLayout caption = CaptionOf(*picture, GraphicsWidth());
  int frames = 0;
  SetFlipObserver([&] {
    ++frames;
    // The caption is drawn from the first frame on.
    if (frames == 1) ClickAt(static_cast<int32_t>(caption.x) + 5, static_cast<int32_t>(caption.y) + 5);
    if (frames == 2) PressEsc();
  });
  const int level = LogLevel();
  SetLogLevel(10);
  SetPlatformLogSink([](const std::string& message, int level) { Log(message, level); });
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunLoop(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  SetPlatformLogSink(nullptr);
  SetLogLevel(level);
  EXPECT_EQ(frames, 3);
  EXPECT_NE(log.find("Opening " + link), std::string::npos) << log;
  EXPECT_NE(log.find("Refused to open link \"" + link + "\""), std::string::npos) << log;
}

// The buttons are seen, not merely there. After the mouse moves they fade in
// over the next frames and, fully in, show their pictures where they stand: the
// exit, play, auto-activation and info buttons, and every shape button in view
// on the shapes wheel, the active one yellow. Four seconds without activity
// later they have faded out and left nothing behind. Each frame is read back at
// its flip, on a clock that moves 50 ms a frame.
TEST_F(RunLoopInputGL, ButtonsFadeInOnActivityShowTheirPicturesAndGoAfterFourIdleSeconds) {
  int64_t now = MilliSecs();
  SetMilliSecsSource([&now] { return now; });
  // The buttons that stand alone, and the shape buttons that are in view now.
  const auto buttons = [] {
    std::vector<std::shared_ptr<TOSDITem>> found;
    for (const int32_t id : {300, 500, 350, 351, 325}) {
      const auto button = GetOSDItem(id);
      if (button && button->sprite->hide == 0) found.push_back(button);
    }
    EXPECT_EQ(found.size(), 4u);  // one of the auto-activation pair
    for (const auto& button : ShapesWheel->visiblePool) {
      if (button && QuadOf(*button).InView()) found.push_back(button);
    }
    return found;
  };
  // Every item and the shapes wheel have come to rest at the alpha given.
  const auto allAt = [](float alpha) {
    const bool items = std::all_of(OSDList.begin(), OSDList.end(), [alpha](const auto& item) {
      return item->sprite->Hidden() != 0 || item->alpha == alpha;
    });
    return items && ShapesWheel->alpha == alpha;
  };

  enum class Phase { kFirstFrame, kFadingIn, kShown, kDone } phase = Phase::kFirstFrame;
  int frames = 0;
  int64_t activity = 0;
  bool halfwayChecked = false;
  SetFlipObserver([&] {
    ++frames;
    switch (phase) {
      case Phase::kFirstFrame:
        // New items are invisible until the first activity.
        for (const Seen& seen : Look(buttons())) EXPECT_LT(DifferenceFromPicture(seen), kNothingDrawn) << seen.item->id;
        MoveMouseTo(60, kHeight / 2);  // beside the shapes wheel, which stays in
        activity = now + 50;           // the next frame sees the move
        phase = Phase::kFadingIn;
        break;
      case Phase::kFadingIn: {
        const auto info = GetOSDItem(325);
        if (!halfwayChecked && info->alpha > 0.3f && info->alpha < 0.7f) {
          EXPECT_LT(DifferenceFromPicture(Look({info}).front()), kSamePicture) << "halfway, alpha " << info->alpha;
          halfwayChecked = true;
        }
        // Checked once the active shape's button has come to the front of the wheel.
        if (!allAt(0.99f) || ShapesWheel->target) break;
        const auto seen = Look(buttons());
        EXPECT_GE(seen.size(), 4u + 3u);
        bool activeSeen = false;
        for (const Seen& s : seen) {
          EXPECT_LT(DifferenceFromPicture(s), kSamePicture) << s.item->id;
          activeSeen = activeSeen || s.item->id == CurrentSet->activeShape;
        }
        EXPECT_TRUE(activeSeen);
        EXPECT_EQ(0.0f, GetOSDItem(CurrentSet->activeShape)->sprite->brush->blue);  // yellow
        phase = Phase::kShown;
        break;
      }
      case Phase::kShown:
        if (now - activity <= 4000) {
          EXPECT_EQ(0.99f, GetOSDItem(300)->alpha) << "idle for " << now - activity << " ms";
        }
        if (!allAt(0.0f)) break;
        EXPECT_GT(now - activity, 4000);
        for (const Seen& seen : Look(buttons())) EXPECT_LT(DifferenceFromPicture(seen), kNothingDrawn) << seen.item->id;
        phase = Phase::kDone;
        PressEsc();
        break;
      case Phase::kDone:
        break;
    }
    if (frames == 400 && phase != Phase::kDone) {
      ADD_FAILURE() << "the items never faded in and out";
      phase = Phase::kDone;
      PressEsc();
    }
    now += 50;
  });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(phase, Phase::kDone);
  EXPECT_TRUE(halfwayChecked);
}

// Paused, an expired set waits to hand over, and the buttons come in on
// activity so the viewer sees what resumes the show; running again, the
// buttons fade out and the set hands over.
TEST_F(RunLoopInputGL, APausedShowKeepsAnExpiredSetAndItsButtonsUntilItRunsAgain) {
  int64_t now = MilliSecs();
  SetMilliSecsSource([&now] { return now; });
  const auto sky = CurrentSet;
  sky->nextSet = "Sea";
  sky->expired = 1;  // its pictures have left
  PressKey(SDL_SCANCODE_SPACE);
  int frames = 0;
  bool resumed = false;
  SetFlipObserver([&] {
    now += 50;
    ++frames;
    if (frames == 1) MoveMouseTo(60, kHeight / 2);
    if (frames == 40) {
      EXPECT_EQ(CurrentSet->name, "Sky");
      EXPECT_EQ(GetOSDItem(501)->alpha, 0.99f);
      EXPECT_EQ(GetOSDItem(501)->sprite->hide, 0);
      PressKey(SDL_SCANCODE_SPACE);
      resumed = true;
    }
    if (frames == 300 || (resumed && CurrentSet != sky)) PressEsc();
  });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(CurrentSet->name, "Sea");
  EXPECT_LT(frames, 300);
}

}  // namespace
