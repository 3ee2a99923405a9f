// The run loop on a display, one frame at a time: a play cycle over a show of
// two sets built in memory, with input fed in as the platform would deliver it
// and Esc ending the loop after the frame under test.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/api.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "platform/url_opener.h"
#include "player/app/shared_state.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/pictures/picture_loading.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"
#include "support/temp_folder.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

class RunLoopGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  // A show of the sets "Sea" and "Sky"; the tool set leads to "Sky" only, the
  // second icon on the sets wheel.
  void SetUp() override {
    ResetSharedState();
    ResetInput();
    InitCore();
    for (const char* name : {"Sea", "Sky"}) {
      auto set = std::make_shared<TImageSet>();
      set->name = name;
      set->shapesQue->AddLast(intobject::NewValue(1));
      SetList.AddLast(set);
    }
    ToolSet->name = "Tools";
    ToolSet->nextSet = "Sky";
    SavedSet = nullptr;
    DetailsElement = nullptr;
    // Opening a link ends the program: here it is a failure of its own.
    SetSpawner([](const std::vector<std::string>& argv) -> bool {
      std::fprintf(stderr, "a link was opened: %s\n", argv.back().c_str());
      std::abort();
    });
    Start3D(kWidth, kHeight, 0, 2, 60, "", 0);
    BuildOSD(200);
    SwitchToolSetToNextSet();
  }

  void TearDown() override {
    DraggedWheel = nullptr;
    FreeWheels();
    End3D();
    SavedSet = nullptr;
    DetailsElement = nullptr;
    SetSpawner(nullptr);
    ResetInput();
    ResetSharedState();
  }

  // A picture of the current set, as its loader would have appended it.
  std::shared_ptr<TElement> AddPicture(const std::string& name) {
    const std::string path = folder_ / (name + ".png");
    PixmapPtr pixmap = TPixmap::Create(64, 48);
    pixmap->Fill(90, 120, 150, 255);
    const auto stream = TStream::OpenWrite(path);
    EXPECT_TRUE(stream && SavePixmapPng(*pixmap, *stream, 1));
    stream->Close();
    auto picture = std::make_shared<TElement>();
    EXPECT_EQ(picture->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
    CurrentSet->sprites->AddLast(picture);
    return picture;
  }

  // Every on-screen item faded in, and one render so that the overlay camera
  // can pick (it picks through the matrices of its last render).
  static void ShowItems() {
    for (const auto& item : OSDList) {
      item->alphaChange = 1.0f;
      item->Update(1.0f);
    }
    RenderWorld();
  }

  static std::pair<int32_t, int32_t> ScreenPoint(const std::shared_ptr<TOSDITem>& item) {
    CameraProject(OverlayCamera, EntityX(item->sprite, 1), EntityY(item->sprite, 1), EntityZ(item->sprite, 1));
    return {static_cast<int32_t>(ProjectedX()), static_cast<int32_t>(ProjectedY())};
  }

  // The pointer moved to the point (the window's own events agree), then a click there.
  static void ClickAt(int32_t x, int32_t y) {
    SDL_WarpMouseInWindow(GraphicsWindow(), x, y);
    for (int i = 0; i < 100 && (MouseX() != x || MouseY() != y); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SDL_Event event{};
    event.button.x = x;
    event.button.y = y;
    event.button.button = SDL_BUTTON_LEFT;
    event.type = SDL_MOUSEBUTTONDOWN;
    HandleSdlEvent(event);
    event.type = SDL_MOUSEBUTTONUP;
    HandleSdlEvent(event);
  }

  // Esc ends the loop after the frame it is read in.
  static void PressEsc() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    HandleSdlEvent(event);
  }

  TempFolder folder_;
  ScopedContentModel model_;
};

// "Play" in a box before any set change must come back to the set shown, and
// the sets wheel must mark that set from the start.
TEST_F(RunLoopGL, TheSetShownIsRememberedAndSelectedFromTheFirstFrame) {
  ASSERT_EQ(CurrentSet->name, "Sky");
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(SavedSet, CurrentSet);
  const auto icon = GetOSDItem(20001);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SetsWheel->target, icon);
  EXPECT_EQ(GetParent(GetOSDItem(702)->sprite), icon->sprite);
}

// The picture whose details button is clicked goes back to the shape in that
// very frame: the box still gets that picture (a Null one ended the program).
TEST_F(RunLoopGL, TheDetailsBoxGetsThePictureWhoseButtonWasClicked) {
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

TEST_F(RunLoopGL, TheDetailsButtonHidesForAnActivePictureWithoutDetails) {
  const auto picture = AddPicture("plain");
  picture->MakeActive(MainCamera, nullptr, 0);
  ShowEntity(GetOSDItem(355)->sprite);
  PressEsc();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(DetailsElement, picture);
  EXPECT_NE(GetOSDItem(355)->sprite->hide, 0);
}

// Only the caption that is drawn (the details element's) can be clicked:
// another active picture's link, drawn nowhere, opens nothing. In the loop's
// first frame no picture has been taken as the details element yet.
TEST_F(RunLoopGL, AClickOpensOnlyTheLinkWhoseCaptionIsDrawn) {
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

}  // namespace
