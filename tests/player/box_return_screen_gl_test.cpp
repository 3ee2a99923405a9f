// Two real play cycles on a packed show: the viewer picks a set, a shape and a
// picture, pauses or speeds up the show and leaves for the details or the info
// box; its "Play" brings the show back as it was, with the set loaded once: its
// background, the shape's angle, and auto-activation as the viewer left it. The
// display is as large as the screen, so this runs on an X server of its own.
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/desktop/file_system.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "player/app/frame_timer.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/content_model_support.h"
#include "player/desktop/gui_widgets.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/program.h"
#include "player/sdl_input_support.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"
#include "player/ui/run_loop_support.h"
#include "show_packer.h"
#include "support/encoded_bitmap.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr int32_t kInfoItem = 325;
constexpr int32_t kAutoOnItem = 350;
constexpr int32_t kAutoOffItem = 351;
constexpr int32_t kViewBarItem = 400;
constexpr int32_t kDetailsItem = 355;
constexpr int32_t kPauseItem = 500;
constexpr int32_t kRunItem = 501;
constexpr int32_t kFasterItem = 600;
constexpr int32_t kForcedShape = 2;  // not the first shape of either set
constexpr int kMostFrames = 2000;    // a cycle that gets nowhere ends with Esc
constexpr int kSettledFrames = 60;   // over three seconds of the show's clock
constexpr int64_t kFrameMs = 60;

// One photo of a colour with a little noise, as JPEG bytes.
std::string Photo(const Rgb& colour) {
  constexpr int kSide = 240;
  FIBITMAP* bitmap = FreeImage_Allocate(kSide, kSide * 3 / 4, 24);
  uint32_t noise = 7;
  for (int y = 0; y < kSide * 3 / 4; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) % 7) - 3;
      line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::clamp(colour.red + n, 0, 255));
      line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(colour.green + n, 0, 255));
      line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(colour.blue + n, 0, 255));
    }
  }
  const std::vector<uint8_t> bytes = EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYSUPERB);
  return {bytes.begin(), bytes.end()};
}

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) < 40 && std::abs(a.green - b.green) < 40 && std::abs(a.blue - b.blue) < 40;
}

bool SamePicture(const TElement& a, const TElement& b) {
  return a.picturePath == b.picturePath && a.detailText == b.detailText;
}

bool AllPlaced() {
  if (!CurrentSet || ChildThreadCount != 0) return false;
  const auto pictures = CurrentSet->sprites->ToArray();
  return !pictures.empty() && std::all_of(pictures.begin(), pictures.end(),
                                          [](const auto& picture) { return picture->AtDestination() != 0; });
}

std::shared_ptr<TElement> FindInCurrentSet(const TElement& picture) {
  for (const auto& element : CurrentSet ? CurrentSet->sprites->ToArray() : std::vector<std::shared_ptr<TElement>>{}) {
    if (SamePicture(*element, picture)) return element;
  }
  return nullptr;
}

// The screen point of a world point seen by a camera; false when it lies
// behind the camera.
bool ScreenPointOf(const std::shared_ptr<TCamera>& camera, float x, float y, float z, int32_t& sx, int32_t& sy) {
  TFormPoint(x, y, z, nullptr, camera);
  if (TFormedZ() <= 0.0f) return false;
  CameraProject(camera, x, y, z);
  sx = static_cast<int32_t>(ProjectedX());
  sy = static_cast<int32_t>(ProjectedY());
  return true;
}

// Where an active picture stands before the camera, on the screen: beside the
// camera at the picture's own width, two units in front.
bool ActivePlaceOnScreen(const TElement& picture, int32_t& sx, int32_t& sy) {
  TFormPoint(picture.sprite->scale_x - 1.7f, 0.0f, 2.0f, MainCamera, nullptr);
  return ScreenPointOf(MainCamera, TFormedX(), TFormedY(), TFormedZ(), sx, sy);
}

// The on-screen item, once the pointer's activity has faded it in fully.
bool ItemShown(int32_t id) {
  const auto item = GetOSDItem(id);
  return item && item->sprite && item->sprite->Hidden() == 0 && item->alpha >= 0.99f;
}

void ClickItem(int32_t id) {
  const auto item = GetOSDItem(id);
  int32_t x = 0, y = 0;
  ScreenPointOf(OverlayCamera, EntityX(item->sprite, 1), EntityY(item->sprite, 1), EntityZ(item->sprite, 1), x, y);
  ClickAt(x, y);
}

// Degrees the shape turned this frame per unit of frame step.
struct TurnRate {
  float lastYaw = 0.0f;
  bool started = false;
  float Next() {
    const float yaw = EntityYaw(CurrentSet->anchorPivot, 0);
    float turn = yaw - lastYaw;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    lastYaw = yaw;
    const bool first = !started;
    started = true;
    return first || FrameDelta <= 0.0f ? 0.0f : turn / FrameDelta;
  }
};

struct BoxCase {
  const char* name;
  int32_t item;        // the button that leaves for the box
  const char* window;  // the box's title
  bool pause;          // paused before leaving; otherwise at double speed
};
void PrintTo(const BoxCase& box, std::ostream* out) {
  *out << box.name;
}

// The sets' pools: four pictures each, in colours of their own, each with
// details ("About Sky 2") and a link.
const std::vector<std::pair<std::string, std::vector<Rgb>>> kPools = {
    {"Sea", {{220, 40, 40}, {40, 200, 40}, {40, 60, 220}, {230, 220, 40}}},
    {"Sky", {{240, 130, 20}, {30, 210, 210}, {210, 40, 210}, {120, 120, 120}}}};

// The colour of each set's backgrounds, which no picture has.
const std::vector<std::pair<std::string, Rgb>> kBackgrounds = {{"Sea", {0, 90, 100}}, {"Sky", {110, 70, 0}}};

Rgb BackgroundOf(const std::string& set) {
  for (const auto& [name, colour] : kBackgrounds) {
    if (name == set) return colour;
  }
  ADD_FAILURE() << "no set of the show: " << set;
  return {};
}

Rgb ColourOf(const TElement& picture) {
  for (const auto& [pool, colours] : kPools) {
    for (size_t i = 0; i < colours.size(); ++i) {
      if (picture.detailText == "About " + pool + " " + std::to_string(i)) return colours[i];
    }
  }
  ADD_FAILURE() << "no picture of the show: " << picture.detailText;
  return {};
}

class BoxReturnShow : public ::testing::Test {
 protected:
  // autoActivate: "1" when the show's sets activate their pictures in turn;
  // backgrounds: how many each set has, all of its colour.
  explicit BoxReturnShow(const char* autoActivate = "0", int backgrounds = 1)
      : autoActivate_(autoActivate), backgrounds_(backgrounds) {}

  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  void SetUp() override {
    ResetSharedState();
    ResetInput();
    InitCore();
    AllowedShapes = kDefaultAllowedShapes;
    activeTimeout = 3600000;
    ReturnPoint.reset();
    DetailsElement = nullptr;
    for (const auto& [pool, colours] : kPools) {
      ASSERT_TRUE(CreateDirectories(show_ / ("Pictures/" + pool)));
      for (size_t i = 0; i < colours.size(); ++i) {
        const std::string picture = "Pictures/" + pool + "/" + std::to_string(i);
        show_.WriteFile(picture + ".jpg", Photo(colours[i]));
        show_.WriteFile(picture + ".txt", "About " + pool + " " + std::to_string(i));
        show_.WriteFile(picture + ".url", "http://example.org/" + pool + "\nThe " + pool + " page\n");
      }
    }
    for (const auto& [set, colour] : kBackgrounds) {
      ASSERT_TRUE(CreateDirectories(show_ / ("Pictures/" + set + "Back")));
      for (int i = 0; i < backgrounds_; ++i) {
        show_.WriteFile("Pictures/" + set + "Back/" + std::to_string(i) + ".jpg", Photo(colour));
      }
    }
    show_.WriteFile("show.txt", "title=Boxes\n");
    const auto line = [this](const std::string& set) {
      return set + "|" + set + "|" + set + "Back|1,8|600000,600000|600000|0|" + autoActivate_ + "\n";
    };
    show_.WriteFile("sets.txt", "*Start|||||0|0|0\n" + line("Sea") + line("Sky"));
    {
      const ScopedContentModel packing;  // the packer's model goes before the player reads the file
      ASSERT_EQ(PackShow(show_.path(), content_), "");
    }
    ASSERT_TRUE(CreateDirectories(working_folder_ / "Logs"));
    SetLogLevel(10);
    OpenLog();
    // Every reading moves the clock on a little (timed fades end without
    // waiting), and each frame by a frame's time.
    SetMilliSecsSource([this] { return now_ += 1; });
  }

  void TearDown() override {
    SetFlipObserver(nullptr);
    SetShownWindowHook(nullptr);
    SetMilliSecsSource(nullptr);
    CloseLog();
    SetLogLevel(0);
    ReturnPoint.reset();
    DetailsElement = nullptr;
    ResetInput();
    ResetSharedState();
  }

  // Runs one play cycle with `frame` called at every flip, the finished frame
  // still in the back buffer, until it returns true; then Esc ends the loop,
  // unless the frame clicked a box's button.
  bool Cycle(const std::function<bool(int frame)>& frame) {
    int frames = 0;
    bool ending = false;
    leaving_ = false;
    SetFlipObserver([&] {
      now_ += kFrameMs;
      if (!ending) {
        ending = frame(++frames);
        if (!ending && frames >= kMostFrames) {
          ADD_FAILURE() << "the show never came to the frame looked for";
          ending = true;
          leaving_ = false;
        }
      }
      // At every frame: a set loaded meanwhile flushes the keys.
      if (ending && !leaving_) PressKey(SDL_SCANCODE_ESCAPE);
    });
    const bool again = PlayCycle(content_);
    SetFlipObserver(nullptr);
    return again;
  }

  // Each box shown gets its "Play" pressed; shown_ is its title.
  void PressPlayInTheBox() {
    SetShownWindowHook([this](Fl_Window& window) {
      shown_ = window.label() ? window.label() : "";
      for (int i = 0; i < window.children(); ++i) {
        const char* label = window.child(i)->label();
        if (label && std::string(label) == "Play") {
          window.child(i)->do_callback();
          return;
        }
      }
      ADD_FAILURE() << "no Play button";
      window.do_callback();
    });
  }

  // The log from the line that opens the second play cycle's display.
  std::string SecondCycleLog() const {
    std::string log;
    for (const auto& name : ReadDirectory(working_folder_ / "Logs")) log += working_folder_.ReadFile("Logs/" + name);
    const size_t first = log.find("Starting 3D ");
    const size_t second = first == std::string::npos ? first : log.find("Starting 3D ", first + 1);
    return second == std::string::npos ? "" : log.substr(second);
  }

  const std::string autoActivate_;
  const int backgrounds_;
  TempFolder show_;
  std::string content_ = show_ / "show.qlw";
  TempFolder working_folder_;
  ScopedWorkingFolder working_{working_folder_.path()};
  ScopedContentModel model_;
  std::atomic<int64_t> now_{1000000};
  bool leaving_ = false;  // the frame clicked a box's button: the loop ends by itself
  std::string shown_;     // the title of the box shown
};

class BoxReturn : public BoxReturnShow, public ::testing::WithParamInterface<BoxCase> {};

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A little pointer movement, which fades the on-screen items in.
void Stir(int frame) {
  MoveMouseTo(GraphicsWidth() / 2 + frame % 2 * 8, GraphicsHeight() / 2 + 40);
}

// A corner of the screen, away from the shape, the pictures before the camera
// and the on-screen items: the background shows there.
std::pair<int32_t, int32_t> BackgroundCorner() {
  return {GraphicsWidth() / 16, GraphicsHeight() * 15 / 16};
}

// A picture of the shape that is not active, seen where it stands.
struct SeenPicture {
  int32_t x = 0, y = 0;
  Rgb colour;
};
std::optional<SeenPicture> AnInactivePictureInView() {
  for (const auto& element : CurrentSet->sprites->ToArray()) {
    if (element->active != 0) continue;
    const auto& sprite = element->sprite;
    int32_t x = 0, y = 0;
    if (!ScreenPointOf(MainCamera, EntityX(sprite, 1), EntityY(sprite, 1), EntityZ(sprite, 1), x, y)) continue;
    if (x < 0 || y < 0 || x >= GraphicsWidth() || y >= GraphicsHeight()) continue;
    // Not behind another picture.
    if (Near(FramePixel(x, y), ColourOf(*element))) return SeenPicture{x, y, ColourOf(*element)};
  }
  return std::nullopt;
}

TEST_P(BoxReturn, PlayBringsBackTheSetItsShapeTheActivePictureAndThePauseOrSpeed) {
  const BoxCase& box = GetParam();
  PressPlayInTheBox();

  // The first cycle: the viewer goes to the other set, forces a shape, clicks a
  // picture, pauses or speeds the show up, and leaves for the box.
  enum class Step { kFirstSet, kOtherSet, kShape, kPicture, kBox, kLeft } step = Step::kFirstSet;
  std::string firstSet, viewerSet;
  std::shared_ptr<TElement> picture;
  int32_t timeLeft = 0;
  Rgb background;
  std::optional<SeenPicture> other;  // paused, the shape holds its angle
  float speedOneRate = 0.0f;
  TurnRate rate;
  ASSERT_TRUE(Cycle([&](int frame) {
    const float turn = CurrentSet && CurrentSet->anchorPivot ? rate.Next() : 0.0f;
    switch (step) {
      case Step::kFirstSet:
        if (!AllPlaced()) return false;
        firstSet = CurrentSet->name;
        PressKey(SDL_SCANCODE_RIGHT);
        step = Step::kOtherSet;
        return false;
      case Step::kOtherSet:
        if (CurrentSet->name == firstSet || !AllPlaced()) return false;
        viewerSet = CurrentSet->name;
        PressKey(SDL_SCANCODE_2);
        step = Step::kShape;
        return false;
      case Step::kShape:
        if (CurrentSet->activeShape != kForcedShape || !AllPlaced()) return false;
        // A picture in the middle of the view, away from the wheels and buttons.
        for (const auto& element : CurrentSet->sprites->ToArray()) {
          int32_t x = 0, y = 0;
          const auto& sprite = element->sprite;
          if (!ScreenPointOf(MainCamera, EntityX(sprite, 1), EntityY(sprite, 1), EntityZ(sprite, 1), x, y)) continue;
          if (std::abs(x - GraphicsWidth() / 2) > GraphicsWidth() / 5) continue;
          if (std::abs(y - GraphicsHeight() / 2) > GraphicsHeight() / 5) continue;
          speedOneRate = turn;
          ClickAt(x, y);
          step = Step::kPicture;
          return false;
        }
        return false;
      case Step::kPicture:
        picture = CurrentSet->GetActiveElement();
        if (!picture || picture->AtDestination() == 0) return false;
        if (box.pause) {
          PressKey(SDL_SCANCODE_SPACE);
        } else if (ItemShown(kFasterItem)) {
          ClickItem(kFasterItem);
        } else {
          Stir(frame);
          return false;
        }
        step = Step::kBox;
        return false;
      case Step::kBox:
        if (!ItemShown(box.item)) {
          Stir(frame);
          return false;
        }
        timeLeft = CurrentSet->timeLeft;
        background = FramePixel(BackgroundCorner().first, BackgroundCorner().second);
        EXPECT_TRUE(Near(background, BackgroundOf(viewerSet))) << background << " is not the set's background";
        if (box.pause) {
          other = AnInactivePictureInView();
          EXPECT_TRUE(other) << "no picture of the shape in view";
        }
        leaving_ = true;
        ClickItem(box.item);
        step = Step::kLeft;
        return true;
      case Step::kLeft:
        break;
    }
    return true;
  })) << "the box's Play starts another cycle";
  ASSERT_EQ(step, Step::kLeft);
  EXPECT_EQ(shown_, box.window);
  ASSERT_TRUE(picture);
  ASSERT_NE(speedOneRate, 0.0f);

  // The second cycle, from the frame the picture is back before the camera.
  rate = {};
  int settled = 0;
  EXPECT_FALSE(Cycle([&](int) {
    const float turn = CurrentSet && CurrentSet->anchorPivot ? rate.Next() : 0.0f;
    const auto again = FindInCurrentSet(*picture);
    if (settled == 0 && (!again || again->active == 0 || again->AtDestination() == 0)) return false;
    ++settled;
    const bool last = settled == kSettledFrames;
    if (settled != 1 && !last) return false;
    SCOPED_TRACE(last ? "three seconds on" : "back");
    EXPECT_EQ(CurrentSet->name, viewerSet);
    EXPECT_EQ(CurrentSet->activeShape, kForcedShape);
    // The picture before the camera, with its link and its details button.
    EXPECT_EQ(again->active, 1);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(ActivePlaceOnScreen(*again, x, y));
    const Rgb seen = FramePixel(x, y);
    EXPECT_TRUE(Near(seen, ColourOf(*again))) << seen << " where the picture stands, not " << ColourOf(*again);
    EXPECT_EQ(CaptionElement().get(), again.get());
    EXPECT_EQ(GetOSDItem(kDetailsItem)->sprite->Hidden(), 0);
    // The background as it was; running, it fades in as the pictures fly in.
    if (box.pause || last) {
      const Rgb corner = FramePixel(BackgroundCorner().first, BackgroundCorner().second);
      EXPECT_TRUE(Near(corner, background)) << corner << " where the background was " << background;
    }
    if (box.pause) {
      if (last && other) {
        const Rgb there = FramePixel(other->x, other->y);
        EXPECT_TRUE(Near(there, other->colour))
            << there << " where a picture of the shape stood, not " << other->colour;
      }
      EXPECT_EQ(GetOSDItem(kRunItem)->sprite->Hidden(), 0);
      EXPECT_NE(GetOSDItem(kPauseItem)->sprite->Hidden(), 0);
      EXPECT_EQ(CurrentSet->timeLeft, timeLeft) << "paused, the shape's view time holds";
    } else {
      EXPECT_GT(CurrentSet->timeLeft, 0);
      EXPECT_LE(CurrentSet->timeLeft, timeLeft) << "the shape's view time goes on from where it was";
      if (last) {
        EXPECT_NEAR(turn / speedOneRate, 2.0f, 0.1f) << "at double speed the shape turns twice as fast";
      }
    }
    return last;
  }));
  EXPECT_EQ(settled, kSettledFrames) << "the picture did not come back before the camera";

  const std::string log = SecondCycleLog();
  EXPECT_EQ(Count(log, "+ Loading set display for: "), 1) << log;
  EXPECT_EQ(log.find("failed to create element"), std::string::npos) << log;
  EXPECT_EQ(log.find("exited early"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxReturn,
                         ::testing::Values(BoxCase{"DetailsWhilePaused", kDetailsItem, "Details", true},
                                           BoxCase{"InfoAtDoubleSpeed", kInfoItem, "Boxes Info", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class AutoActivatingBoxReturn : public BoxReturnShow {
 protected:
  AutoActivatingBoxReturn() : BoxReturnShow("1") {}
};

// The shown one of the two auto-activation buttons, once faded in.
std::shared_ptr<TOSDITem> AutoActivationButtonShown() {
  for (const int32_t id : {kAutoOnItem, kAutoOffItem}) {
    if (ItemShown(id)) return GetOSDItem(id);
  }
  return nullptr;
}

// A viewer who switched a set's auto-activation off finds it off after the
// box: its button shows it, and no picture comes forward by itself.
TEST_F(AutoActivatingBoxReturn, AutoActivationSwitchedOffStaysOff) {
  PressPlayInTheBox();
  enum class Step { kActivated, kSwitchedOff, kLeft } step = Step::kActivated;
  std::string viewerSet;
  ASSERT_TRUE(Cycle([&](int frame) {
    switch (step) {
      case Step::kActivated: {
        const auto active = CurrentSet ? CurrentSet->GetActiveElement() : nullptr;
        if (!active || active->AtDestination() == 0) return false;
        viewerSet = CurrentSet->name;
        PressKey(SDL_SCANCODE_NONUSBACKSLASH);  // the auto-activation key
        step = Step::kSwitchedOff;
        return false;
      }
      case Step::kSwitchedOff:
        if (CurrentSet->autoActivate != 0 || !ItemShown(kAutoOffItem) || !ItemShown(kInfoItem)) {
          Stir(frame);
          return false;
        }
        leaving_ = true;
        ClickItem(kInfoItem);
        step = Step::kLeft;
        return true;
      case Step::kLeft:
        break;
    }
    return true;
  }));
  ASSERT_EQ(step, Step::kLeft);
  EXPECT_EQ(shown_, "Boxes Info");

  // Once the pictures are in place, for over three seconds, then the button.
  int settled = 0;
  int activated = 0;  // frames with a picture brought forward
  EXPECT_FALSE(Cycle([&](int frame) {
    if (settled == 0 && !AllPlaced()) return false;
    if (CurrentSet->GetActiveElement()) ++activated;
    if (++settled < kSettledFrames) return false;
    const auto button = AutoActivationButtonShown();
    if (!button) {
      Stir(frame);
      return false;
    }
    EXPECT_EQ(CurrentSet->name, viewerSet);
    EXPECT_EQ(button->id, kAutoOffItem) << "the button of auto-activation on is shown";
    // The view-time bar lies over the top corners' buttons: drawn without it.
    const auto bar = GetOSDItem(kViewBarItem);
    HideEntity(bar->sprite);
    RenderWorld();
    EXPECT_LT(DifferenceFromPicture(Look({button}).front()), kSamePicture);
    return true;
  }));
  EXPECT_GE(settled, kSettledFrames);
  EXPECT_EQ(activated, 0) << "pictures came forward by themselves";
}

class CrossFadingBoxReturn : public BoxReturnShow {
 protected:
  CrossFadingBoxReturn() : BoxReturnShow("0", 2) {}
};

// Left while one background fades out and the next fades in, a paused show
// comes back with its background: the ones the display freed hold no place.
TEST_F(CrossFadingBoxReturn, APausedShowLeftInACrossFadeComesBackWithItsBackground) {
  PressPlayInTheBox();
  enum class Step { kCrossFade, kPaused, kLeft } step = Step::kCrossFade;
  std::string viewerSet;
  ASSERT_TRUE(Cycle([&](int frame) {
    switch (step) {
      case Step::kCrossFade:
        if (!AllPlaced() || FadeList.Count() != 2) return false;
        viewerSet = CurrentSet->name;
        PressKey(SDL_SCANCODE_SPACE);
        step = Step::kPaused;
        return false;
      case Step::kPaused:
        if (!ItemShown(kInfoItem)) {
          Stir(frame);
          return false;
        }
        EXPECT_EQ(FadeList.Count(), 2) << "paused, the cross-fade holds";
        leaving_ = true;
        ClickItem(kInfoItem);
        step = Step::kLeft;
        return true;
      case Step::kLeft:
        break;
    }
    return true;
  }));
  ASSERT_EQ(step, Step::kLeft);

  int settled = 0;
  EXPECT_FALSE(Cycle([&](int) {
    if (settled == 0 && !AllPlaced()) return false;
    if (++settled < kSettledFrames) return false;
    EXPECT_EQ(GetOSDItem(kRunItem)->sprite->Hidden(), 0) << "the show is paused";
    const Rgb seen = FramePixel(BackgroundCorner().first, BackgroundCorner().second);
    EXPECT_TRUE(Near(seen, BackgroundOf(viewerSet)))
        << seen << " where the background shows, not " << BackgroundOf(viewerSet);
    return true;
  }));
  EXPECT_EQ(settled, kSettledFrames);
}

}  // namespace
