// Trigger menus without a display: reading trigger files (pairs, odd lines,
// empty halves, CR LF), the shown and hidden places, the eased slide of the menu
// pivot, and the shape buttons that fade as the menus slide.
#include "player/ui/trigger_menu.h"

#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/world.h"
#include "osd_item_support.h"
#include "player/show/scene_cameras.h"
#include "player/ui/osd_item.h"
#include "support/engine_world.h"
#include "support/temp_folder.h"

namespace {

// Writes the file inside the temporary folder and returns its full path, ready for
// LoadTriggerFile.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& text) {
  folder.WriteFile(name, text);
  return folder / name;
}

// Flattens the links into (image name, target) pairs for comparison; a null list gives an empty
// vector.
std::vector<std::pair<std::string, std::string>> Pairs(const std::shared_ptr<TList<TTriggerLink>>& links) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!links) return pairs;
  for (const auto& link : *links) pairs.emplace_back(link->imageName, link->target);
  return pairs;
}

TEST(TriggerFile, ReadsPairsAndSkipsIncompleteOnes) {
  const TempFolder folder;
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Pairs(LoadTriggerFile(WriteFile(folder, "a.pbt", "one.jpg\nSpace\ntwo.jpg\r\nSea\r\n"))),
            (P{{"one.jpg", "Space"}, {"two.jpg", "Sea"}}));
  // An odd last line has no target; an empty name or target skips its pair.
  EXPECT_EQ(Pairs(LoadTriggerFile(WriteFile(folder, "b.pbt", "one.jpg\nSpace\n\nSea\nthree.jpg\n\nlast.jpg"))),
            (P{{"one.jpg", "Space"}}));
  // The only pair here has two empty lines and only.jpg is left over. A file that yields no pair,
  // an empty file and a missing file all give nullptr rather than an empty list.
  EXPECT_EQ(LoadTriggerFile(WriteFile(folder, "c.pbt", "\n\nonly.jpg\n")), nullptr);
  EXPECT_EQ(LoadTriggerFile(WriteFile(folder, "d.pbt", "")), nullptr);
  EXPECT_EQ(LoadTriggerFile(folder.path() + "/missing.pbt"), nullptr);
}

class MenuPivots : public ::testing::Test {
 protected:
  // DoubleAspect and HUDDepth are set first, both about 2.667 for 1024 by 768, because the pivot's
  // place is computed from them. The camera and OSD root exist before SetupMenus, which hangs
  // MenuPivot from OverlayCamera.
  void SetUp() override {
    OverlayCamera = CreateCamera();
    DoubleAspect = 2.0f * (1024.0f / 768.0f);
    HUDDepth = DoubleAspect;
    OSDRoot = CreatePivot(OverlayCamera);
    SetupMenus();
  }
  void TearDown() override {
    EndMenus();
    OSDList.Clear();
    OSDRoot = nullptr;
    OverlayCamera = nullptr;
    FreeEveryEntity();
  }
};

// The shown x is 1.25 - 13.333 = -12.083 and the hidden x is -14.583, 2.5 further left.
// SlideMenusOut moves only the target. The first UpdateMenus(1.0) moves the pivot 0.25, a tenth of
// that gap, and 200 more bring it within 0.011. SlideMenusIn(1) puts both pivots back on the shown
// place at once.
TEST_F(MenuPivots, StartShownAndEaseToTheHiddenPlace) {
  EXPECT_FLOAT_EQ(EntityX(MenuPivot), 1.25f - 5.0f * DoubleAspect);
  EXPECT_FLOAT_EQ(EntityY(MenuPivot), 8.75f);
  EXPECT_FLOAT_EQ(EntityZ(MenuPivot), 5.0f * HUDDepth);
  EXPECT_EQ(GetParent(MenuPivot), OverlayCamera);
  EXPECT_EQ(MenusBusy(), 0);

  SlideMenusOut(0, 0);
  EXPECT_FLOAT_EQ(EntityX(MenuTargetPivot), -5.0f * DoubleAspect - 1.25f);
  EXPECT_FLOAT_EQ(EntityX(MenuPivot), 1.25f - 5.0f * DoubleAspect);
  UpdateMenus(1.0f);
  EXPECT_FLOAT_EQ(EntityX(MenuPivot), 1.25f - 5.0f * DoubleAspect - 0.25f);
  for (int i = 0; i < 200; ++i) UpdateMenus(1.0f);
  EXPECT_NEAR(EntityX(MenuPivot), EntityX(MenuTargetPivot), 0.011f);

  SlideMenusIn(1);
  EXPECT_FLOAT_EQ(EntityX(MenuPivot), 1.25f - 5.0f * DoubleAspect);
  EXPECT_FLOAT_EQ(EntityX(MenuTargetPivot), EntityX(MenuPivot));
}

// Items 1000 and 1001 change alpha at 0.05 a step in opposite directions: sliding out fades 1000
// out and 1001 in, and sliding in reverses both.
TEST_F(MenuPivots, SlidingFadesTheFirstTwoCustomShapeButtonsOppositeWays) {
  SlideMenusOut(1, 1);  // without the items nothing happens to them
  const auto first = ListedItem(1000);
  const auto second = ListedItem(1001);
  SlideMenusOut(1, 1);
  EXPECT_FLOAT_EQ(first->alphaChange, -0.05f);
  EXPECT_FLOAT_EQ(second->alphaChange, 0.05f);
  SlideMenusIn(0);
  EXPECT_FLOAT_EQ(first->alphaChange, 0.05f);
  EXPECT_FLOAT_EQ(second->alphaChange, -0.05f);
}

// A folder holding only a trigger file yields no menu: LoadMenu returns 0, and PickMenu finds
// nothing to hit.
TEST_F(MenuPivots, AFolderWithoutPicturesGivesNoMenu) {
  const TempFolder folder;
  WriteFile(folder, "Triggers.pbt", "a.jpg\nSpace\n");
  EXPECT_EQ(LoadMenu(folder.path()), 0);
  EXPECT_TRUE(MenuList.IsEmpty());
  EXPECT_EQ(PickMenu(10, 10), nullptr);
}

}  // namespace
