// Trigger menus built from folders of real pictures: rows of menus below the
// menu pivot, a click-less activation that runs a trigger, and the clean-up.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/api.h"
#include "engine/global.h"
#include "platform/core/stream.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/program.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/trigger_menu.h"
#include "support/temp_folder.h"

namespace {

// Each test gets a fresh 640 by 480 display with cameras and menu pivots, and builds its menu
// folders under root_, a temporary folder.
class MenuFolders : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before the first SetUp, so the embedded files are there for
  // every test.
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    // The whole video-memory budget is free for the menus' pictures.
    ResetSharedState();
    InitImageLoading();
    InitCameras();
    TGlobal::Graphics3D(640, 480, 0, 2, 60);
    SetupCameras();
    // SetupMenus comes after the cameras are set up, since the menus hang from MenuPivot, whose
    // parent is the overlay camera.
    SetupMenus();
  }
  // Undoes SetUp roughly in reverse: menus and queued elements go before the cameras, SetList is
  // emptied before the world is cleared, and the shared state is reset last. EndMenus runs here
  // even when the test has already called it.
  void TearDown() override {
    EndMenus();
    FreeQueuedElements();
    FreeCameras();
    ResetCameraState();
    SetList.Clear();
    TGlobal::ClearWorld(1, 1, 1);
    CloseGraphics();
    ResetSharedState();
  }
  // A folder with two small pictures and the given trigger file. The pictures
  // are noisy so that their files pass the loader's 2 KiB minimum.
  std::string MenuFolder(const std::string& name, const std::string& triggers) {
    const std::string folder = root_ / name;
    MakeFolder(folder);
    for (const std::string picture : {"a.png", "b.png"}) {
      const auto pixmap = TPixmap::Create(64, 32);
      // The generator starts from the same state for each picture, so both pictures and every run
      // get the same pixels.
      uint32_t noise = 2463534242u;
      for (int y = 0; y < pixmap->Height(); ++y) {
        for (int x = 0; x < pixmap->Width(); ++x) {
          // A xorshift step; its 32-bit output fills each 4-byte pixel, alpha included, so the PNG
          // stays large.
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          std::memcpy(pixmap->PixelAt(x, y), &noise, 4);
        }
      }
      const auto stream = TStream::OpenWrite(folder + "/" + picture);
      SavePixmapPng(*pixmap, *stream, 6);
    }
    // With an empty trigger text no Triggers.pbt is written, and the menu has pictures but no
    // triggers.
    if (!triggers.empty()) {
      const auto stream = TStream::OpenWrite(folder + "/Triggers.pbt");
      stream->WriteString(triggers);
    }
    return folder;
  }
  // The path is single-quoted for the shell; a failing mkdir fails the test through the ASSERT,
  // which returns from this helper only.
  static void MakeFolder(const std::string& path) { ASSERT_EQ(system(("mkdir -p '" + path + "'").c_str()), 0); }
  TempFolder root_;
};

// Menus stack 2.25 units apart below the pivot in load order, with anchors at y 0, -2.25 and -4.5.
// Each folder's two pictures make a chain of exactly two elements, and every picture starts at
// order -1.
TEST_F(MenuFolders, MenusStackBelowEachOtherAndFreeCleanly) {
  for (const std::string name : {"one", "two", "three"}) LoadMenu(MenuFolder(name, ""));
  ASSERT_EQ(MenuList.Count(), 3);
  float y = 0.0f;
  for (const auto& menu : MenuList) {
    EXPECT_EQ(GetParent(menu->anchor), MenuPivot);
    EXPECT_NEAR(EntityY(menu->anchor), y, 1e-5);
    y -= 2.25f;
    ASSERT_TRUE(menu->element && menu->element->childElement);
    EXPECT_EQ(menu->element->childElement->childElement, nullptr);
    EXPECT_EQ(GetParent(menu->element->destination), menu->anchor);
    EXPECT_EQ(menu->element->sprite->order, -1);
  }
  // EndMenus empties MenuList and sets MenuPivot to null; TearDown then calls it again on that
  // emptied state.
  EndMenus();
  EXPECT_TRUE(MenuList.IsEmpty());
  EXPECT_EQ(MenuPivot, nullptr);
}

TEST_F(MenuFolders, ActivatingATriggerPictureRestartsTheCurrentSet) {
  auto set = std::make_shared<TImageSet>();
  set->name = "Space";
  set->viewDuration = 5000;
  set->timeLeft = 10;
  set->imagesLoaded = 1;
  SetList.AddLast(set);
  CurrentSet = set;

  LoadMenu(MenuFolder("m", "a.png\nSpace\n"));
  ASSERT_EQ(MenuList.Count(), 1);
  const auto menu = MenuList.First();
  const auto picture = menu->element;
  // The trigger is matched through the sprite's entity name, so the sprite is given the file name
  // the trigger file lists.
  NameEntity(picture->sprite, "a.png");
  menu->MakeActive(picture);
  EXPECT_EQ(set->timeLeft, 5000);
  EXPECT_EQ(picture->sprite->order, -1);  // the trigger slid the menus out and sent it back
  float x = 0.0f, hy = 0.0f, z = 0.0f;
  // Only x of the hidden place is checked: after the trigger, the target pivot stands where the
  // menus slide out to.
  MenuHiddenPosition(x, hy, z);
  EXPECT_FLOAT_EQ(EntityX(MenuTargetPivot), x);
  // TearDown clears SetList but not CurrentSet, so the test drops its hold on the set here.
  CurrentSet = nullptr;
}

// init links the pictures in list order through childElement, so first, second, third gives
// first->child->child == third. It parents the first picture's sprite and destination to a new
// anchor under MenuPivot and returns 1; an empty list makes it return 0.
TEST_F(MenuFolders, InitChainsThePicturesAndPlacesTheFirstOnTheAnchor) {
  auto elements = std::make_shared<TList<TElement>>();
  for (const std::string name : {"first", "second", "third"}) {
    auto element = std::make_shared<TElement>();
    ASSERT_EQ(element->init(TPixmap::Create(16, 8), name, 0, 0, name), 1);
    elements->AddLast(element);
  }
  auto menu = std::make_shared<TMenu>();
  ASSERT_EQ(menu->init(elements, nullptr), 1);
  EXPECT_EQ(menu->element, elements->First());
  EXPECT_EQ(menu->element->childElement->childElement, elements->Last());
  EXPECT_EQ(GetParent(menu->anchor), MenuPivot);
  EXPECT_EQ(GetParent(menu->element->sprite), menu->anchor);
  EXPECT_EQ(GetParent(menu->element->destination), menu->anchor);
  EXPECT_EQ(menu->element->sprite->order, -1);
  EXPECT_EQ(menu->element->sprite->hide, 0);
  // MakeActive(nullptr) brings the first picture forward to order 0 with a changeTime of 60000.
  menu->MakeActive(nullptr);
  EXPECT_EQ(menu->element->sprite->order, 0);
  EXPECT_FLOAT_EQ(menu->element->changeTime, 60000.0f);
  MenuList.AddLast(menu);
  // A listed menu with an active picture makes MenusBusy report 1; DeactivateMenus(1) then clears
  // active and sends the picture back to order -1.
  EXPECT_EQ(MenusBusy(), 1);
  DeactivateMenus(1);
  EXPECT_EQ(menu->element->active, 0);
  EXPECT_EQ(menu->element->sprite->order, -1);

  auto empty = std::make_shared<TMenu>();
  EXPECT_EQ(empty->init(std::make_shared<TList<TElement>>(), nullptr), 0);
}

}  // namespace
