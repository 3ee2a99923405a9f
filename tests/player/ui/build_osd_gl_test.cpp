// BuildOSD on a real display with the embedded pictures: where the buttons sit
// on a 16:9 screen, which items exist with one set or several, the wheels' pools,
// and the texture memory the items are charged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/world.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/pictures/picture_loading.h"
#include "player/program.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "support/frame_pixels.h"

namespace {

class BuildOSDTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    InitImageLoading();
    InitShapeTable();
    TGlobal::Graphics3D(800, 450, 0, 2, 60);
    OverlayCamera = CreateCamera();
    InitOSD();
    AllowedShapes.fill(0);
    AllowedShapes[1] = AllowedShapes[2] = AllowedShapes[5] = 1;  // 5 has no picture of its own
    UsedVideoMemory = 0;
  }
  void TearDown() override {
    if (ShapesWheel) ShapesWheel->Free();
    if (SetsWheel) SetsWheel->Free();
    ShapesWheel = SetsWheel = nullptr;
    KillOSD();
    SetList.Clear();
    CustomShapes.Clear();
    OverlayCamera = nullptr;
    UsedVideoMemory = 0;
    TGlobal::ClearWorld(1, 1, 1);
    ClearTextureFilters();
    CloseGraphics();
  }
  static void AddSet(const std::string& name, bool with_icon) {
    auto set = std::make_shared<TImageSet>();
    set->name = name;
    if (with_icon) {
      const auto icon = TPixmap::Create(40, 30);
      icon->Fill(90, 120, 150, 255);
      set->setIconPixmap = icon;
    }
    SetList.AddLast(set);
  }
  // A custom shape with an icon of w x h pixels (none for 0 x 0).
  static void AddCustomShape(int32_t width, int32_t height) {
    auto shape = std::make_shared<TCustomShape>();
    if (width > 0) shape->icon = TPixmap::Create(width, height);
    CustomShapes.AddLast(shape);
  }
  // What BuildOSD charges the budget; everything is taken down again after.
  static int64_t Charged() {
    BuildOSD(200);
    const int64_t charged = UsedVideoMemory;
    ShapesWheel->Free();
    SetsWheel->Free();
    KillOSD();
    InitOSD();
    SetList.Clear();
    CustomShapes.Clear();
    UsedVideoMemory = 0;
    return charged;
  }
  // What BuildOSD charges with count sets, every other one with an icon.
  static int64_t ChargedWithSets(int32_t count) {
    for (int32_t i = 0; i < count; ++i) AddSet("S" + std::to_string(i), i % 2 == 0);
    return Charged();
  }
  // The same with count custom shapes, every third one without an icon.
  static int64_t ChargedWithShapes(int32_t count) {
    for (int32_t i = 0; i < count; ++i) AddCustomShape(i % 3 == 2 ? 0 : 48, i % 3 == 2 ? 0 : 40);
    return Charged();
  }
  // Turns the wheel, fully shown, until its target rests at the point facing
  // the screen's centre; false when it never gets there.
  static bool SteerTo(TCircleHUDElement& wheel, const std::shared_ptr<TOSDITem>& item) {
    wheel.target = item;
    wheel.alphaChange = 1.0f;
    for (const auto& shown : OSDList) shown->alphaChange = 1.0f;
    for (int step = 0; step < 20000 && wheel.target; ++step) {
      wheel.Update(0.5f);
      UpdateOSD(0.5f);
    }
    return wheel.target == nullptr;
  }
  // The colour drawn at the item's centre.
  static Rgb ColourAt(const TOSDITem& item) {
    CameraRange(OverlayCamera, 0.1f, 20.0f);
    RenderWorld();
    CameraProject(OverlayCamera, EntityX(item.sprite, 1), EntityY(item.sprite, 1), EntityZ(item.sprite, 1));
    return FramePixel(static_cast<int>(ProjectedX()), static_cast<int>(ProjectedY()));
  }
};

TEST_F(BuildOSDTest, SeveralSetsGiveTheWholeVocabularyInItsPlaces) {
  AddSet("Space", true);
  AddSet("Sea", false);
  auto shape = std::make_shared<TCustomShape>();
  shape->icon = TPixmap::Create(32, 32);
  CustomShapes.AddLast(shape);

  BuildOSD(200);
  const float h = 450.0f / 800.0f;
  for (const int32_t id : {500, 501, 600, 601, 100, 101, 400, 350, 351, 355, 450, 451, 325, 700, 701, 702, 300}) {
    EXPECT_NE(GetOSDItem(id), nullptr) << id;
  }
  const auto exit = GetOSDItem(300)->sprite;
  EXPECT_NEAR(EntityX(exit), -0.945f, 1e-5);
  EXPECT_NEAR(EntityY(exit), 0.5075f, 1e-5);
  EXPECT_FLOAT_EQ(exit->scale_x, 0.045f);
  const auto info = GetOSDItem(325)->sprite;
  EXPECT_NEAR(EntityX(info), 0.97125f, 1e-5);
  EXPECT_NEAR(EntityY(info), -0.53375f, 1e-5);
  EXPECT_NEAR(EntityY(GetOSDItem(500)->sprite), -h + 0.0475f, 1e-5);
  EXPECT_NEAR(EntityX(GetOSDItem(600)->sprite), 0.115f, 1e-5);
  EXPECT_NEAR(EntityX(GetOSDItem(101)->sprite), -0.23f, 1e-5);
  EXPECT_FLOAT_EQ(GetOSDItem(601)->sprite->angle, 180.0f);
  EXPECT_NE(GetOSDItem(501)->sprite->hide, 0);
  EXPECT_EQ(GetOSDItem(500)->sprite->hide, 0);
  EXPECT_EQ(GetOSDItem(400)->sprite->pick_mode, 0);
  EXPECT_EQ(GetOSDItem(702)->sprite->order, -4);
  EXPECT_EQ(GetOSDItem(350)->sprite->order, -5);
  EXPECT_FLOAT_EQ(GetOSDItem(350)->alpha, 0.0f);

  // Shape buttons: the allowed shapes (5 with the fallback picture) and the custom one.
  ASSERT_TRUE(ShapesWheel && ShapesWheel->sprite);
  std::vector<int32_t> shape_ids;
  for (const auto& item : ShapesWheel->visiblePool) shape_ids.push_back(item->id);
  EXPECT_EQ(shape_ids, (std::vector<int32_t>{1, 2, 5, 1000}));
  EXPECT_EQ(GetParent(GetOSDItem(700)->sprite), ShapesWheel->anchor);

  // Set icons in set order; the first starts selected and carries its set's name.
  ASSERT_TRUE(SetsWheel && SetsWheel->sprite);
  ASSERT_EQ(SetsWheel->visiblePool.size(), 2u);
  EXPECT_EQ(SetsWheel->visiblePool[0]->id, 20000);
  EXPECT_EQ(SetsWheel->target, SetsWheel->visiblePool[0]);
  EXPECT_EQ(EntityName(SetsWheel->visiblePool[0]->sprite), "Space");
  EXPECT_EQ(EntityName(SetsWheel->visiblePool[1]->sprite), "Sea");
  EXPECT_GT(EntityX(SetsWheel->anchor, 1), 1.0f);
  EXPECT_LT(EntityX(ShapesWheel->anchor, 1), -1.0f);

  // Every item texture and both wheel textures were charged.
  EXPECT_GT(UsedVideoMemory, static_cast<int64_t>(OSDList.Count()) * 4);
}

// Only a visible item takes a click: before the first fade-in the exit button
// is not there to be hit, and the highlight, which lies over the selected set
// icon, never takes one.
TEST_F(BuildOSDTest, OnlyVisibleButtonsAreClicked) {
  AddSet("Space", true);
  AddSet("Sea", false);
  BuildOSD(200);
  // As the player sets it up; it picks through the matrices of its last render.
  CameraRange(OverlayCamera, 0.1f, 20.0f);
  RenderWorld();
  const auto screen_point = [](const std::shared_ptr<TOSDITem>& item) {
    CameraProject(OverlayCamera, EntityX(item->sprite, 1), EntityY(item->sprite, 1), EntityZ(item->sprite, 1));
    return std::pair{static_cast<int32_t>(ProjectedX()), static_cast<int32_t>(ProjectedY())};
  };
  const auto exit = GetOSDItem(300);
  const auto [x, y] = screen_point(exit);
  EXPECT_EQ(PickOSDItem(x, y), nullptr);

  for (const auto& item : OSDList) {
    item->alphaChange = 1.0f;
    item->Update(1.0f);
  }
  EXPECT_EQ(PickOSDItem(x, y), exit);

  const auto icon = SetsWheel->visiblePool[0];
  const auto highlight = GetOSDItem(702);
  EntityParent(highlight->sprite, icon->sprite, 1);
  PositionEntity(highlight->sprite, 0.0f, 0.0f, 0.0f);
  ScaleSprite(highlight->sprite, 1.5f * icon->sprite->scale_x, 1.5f * icon->sprite->scale_y);
  const auto [ix, iy] = screen_point(icon);
  EXPECT_EQ(PickOSDItem(ix, iy), icon);
}

TEST_F(BuildOSDTest, OneSetLeavesOutTheSetControlsAndParksTheSetsWheel) {
  AddSet("Only", false);
  BuildOSD(200);
  for (const int32_t id : {100, 101, 400, 701, 702, 20000}) EXPECT_EQ(GetOSDItem(id), nullptr) << id;
  EXPECT_NE(GetOSDItem(500), nullptr);
  ASSERT_TRUE(SetsWheel && SetsWheel->anchor);
  EXPECT_FLOAT_EQ(EntityX(SetsWheel->anchor), 2.0f);
  EXPECT_TRUE(SetsWheel->visiblePool.empty());
}

TEST_F(BuildOSDTest, SetIconsKeepTheirSetWhenASetLeavesTheList) {
  AddSet("Space", false);
  AddSet("Sea", false);
  AddSet("Sky", false);
  const auto sets = SetList.ToArray();
  BuildOSD(200);
  // A set whose display file was deleted leaves the list in the middle of the show.
  SetList.Remove(sets[1]);
  EXPECT_EQ(SetOfIcon(20000), sets[0]);
  EXPECT_EQ(SetOfIcon(20002), sets[2]);
  ASSERT_NE(IconOfSet(sets[2]), nullptr);
  EXPECT_EQ(IconOfSet(sets[2])->id, 20002);
  EXPECT_EQ(IconOfSet(nullptr), nullptr);
  EXPECT_EQ(SetOfIcon(20003), nullptr);
}

// A set icon has a texture only while it is on the sets wheel's rim: a wheel
// of a thousand sets costs the budget what one of twelve costs however far it
// turns, and an icon turned onto the rim shows its picture.
TEST_F(BuildOSDTest, ASetsWheelCostsWhatItsRimShowsHoweverManySetsItCarries) {
  const int64_t twelve = ChargedWithSets(12);
  EXPECT_EQ(ChargedWithSets(1000), twelve);

  for (int32_t i = 0; i < 1000; ++i) AddSet("S" + std::to_string(i), i % 2 == 0);
  // Far round the queue, an icon in red.
  const auto red = SetList.ToArray()[500];
  red->setIconPixmap.Pixmap()->Fill(230, 20, 20, 255);
  BuildOSD(200);
  ASSERT_EQ(UsedVideoMemory, twelve);
  const int32_t textures = texture_cache_list.Count();
  const auto icon = IconOfSet(red);
  ASSERT_NE(icon, nullptr);
  // Into view, the wheel and its items fully shown, the icon steered to the
  // point facing the screen's centre.
  ASSERT_TRUE(SteerTo(*SetsWheel, icon));
  EXPECT_EQ(UsedVideoMemory, twelve);
  EXPECT_EQ(texture_cache_list.Count(), textures);

  const Rgb seen = ColourAt(*icon);
  EXPECT_GT(seen.red, 150) << seen;
  EXPECT_LT(seen.green, 60) << seen;
}

// The same for the custom shapes' buttons on the shapes wheel. The built-in
// buttons keep their textures wherever they are; a show whose buttons all sit
// on the rim is charged every icon at its own size, as ever.
TEST_F(BuildOSDTest, AShapesWheelCostsWhatItsRimShowsHoweverManyCustomShapesItCarries) {
  const int64_t none = ChargedWithShapes(0);
  AddCustomShape(48, 40);
  AddCustomShape(16, 64);
  EXPECT_EQ(Charged() - none, 4 * (48 * 40 + 16 * 64));
  const int64_t twelve = ChargedWithShapes(12);
  EXPECT_EQ(ChargedWithShapes(1000), twelve);

  for (int32_t i = 0; i < 1000; ++i) AddCustomShape(48, 40);
  // Far round the queue, an icon in red.
  const auto red = CustomShapes.ToArray()[500];
  red->icon.Pixmap()->Fill(230, 20, 20, 255);
  BuildOSD(200);
  ASSERT_EQ(UsedVideoMemory, twelve);
  const auto customOnRim = [] {
    return std::count_if(ShapesWheel->visiblePool.begin(), ShapesWheel->visiblePool.end(),
                         [](const auto& item) { return item->id >= kCustomShapeBase; });
  };
  const auto first = customOnRim();
  const int32_t textures = texture_cache_list.Count();
  const auto button = ShapesWheel->ItemWithId(kCustomShapeBase + 500);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(SteerTo(*ShapesWheel, button));
  // Built-in buttons that left the rim keep their textures; the custom ones
  // there now have theirs, and those that left gave theirs up.
  const auto now = customOnRim();
  EXPECT_EQ(UsedVideoMemory, none + now * 4 * 48 * 40);
  EXPECT_EQ(texture_cache_list.Count(), textures + now - first);
  const Rgb seen = ColourAt(*button);
  EXPECT_GT(seen.red, 150) << seen;
  EXPECT_LT(seen.green, 60) << seen;
}

// The wheels make sprites only for what their rims show: however many sets
// and custom shapes a show brings, the world and the list of on-screen items
// hold as many entities as with a dozen of each, and both are made and freed
// in what a dozen costs.
TEST_F(BuildOSDTest, WheelsMakeSpritesOnlyForWhatTheirRimsShow) {
  const auto counts = [](int32_t sets_and_shapes) {
    for (int32_t i = 0; i < sets_and_shapes; ++i) {
      AddSet("S" + std::to_string(i), i % 2 == 0);
      AddCustomShape(48, 40);
    }
    BuildOSD(200);
    const std::pair<int32_t, int32_t> made{entity_list.Count(), OSDList.Count()};
    ShapesWheel->Free();
    SetsWheel->Free();
    KillOSD();
    InitOSD();
    SetList.Clear();
    CustomShapes.Clear();
    UsedVideoMemory = 0;
    return made;
  };
  EXPECT_EQ(counts(3000), counts(12));
}

// With more than 19,000 custom shapes their buttons' ids pass 20000, where set
// icons start: the set icons then start past the last button, so a click on
// a button never loads a set, nor a click on an icon forces a shape.
TEST_F(BuildOSDTest, SetIconsStartPastTheLastCustomShapesButton) {
  AddSet("Space", false);
  AddSet("Sea", false);
  for (int32_t i = 0; i < 19500; ++i) AddCustomShape(i == 19000 ? 48 : 0, i == 19000 ? 40 : 0);
  BuildOSD(200);
  const auto button = ShapesWheel->ItemWithId(20000);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(IsSetIcon(button->id));
  const auto first = SetsWheel->visiblePool[0];
  EXPECT_EQ(first->id, kCustomShapeBase + 19500);
  EXPECT_TRUE(IsSetIcon(first->id));
  EXPECT_EQ(SetOfIcon(first->id), SetList.First());
}

// An icon that leaves the rim frees its sprite, but what hangs on it (the
// highlight of the selected set) is let go of, hidden, and not freed with it.
TEST_F(BuildOSDTest, AnIconLeavingTheRimLetsGoOfItsHighlight) {
  for (int32_t i = 0; i < 30; ++i) AddSet("S" + std::to_string(i), i % 2 == 0);
  BuildOSD(200);
  const auto icon = SetsWheel->visiblePool[0];
  const auto highlight = GetOSDItem(702);
  ASSERT_TRUE(icon && highlight);
  EntityParent(highlight->sprite, icon->sprite, 1);
  for (int turn = 0; turn < 100 && icon->sprite; ++turn) SetsWheel->Turn(5.0f);
  EXPECT_EQ(icon->sprite, nullptr);
  EXPECT_FALSE(OSDList.Contains(icon));
  EXPECT_TRUE(entity_list.Contains(highlight->sprite));
  EXPECT_EQ(GetParent(highlight->sprite), OSDRoot);
  EXPECT_NE(highlight->sprite->hide, 0);
}

// An icon whose pixel data turns out damaged when it comes onto the rim
// leaves its place there empty and costs nothing, whether it is there from
// the start or turns onto the rim later.
TEST_F(BuildOSDTest, ACustomShapeWhoseIconIsDamagedLeavesItsPlaceOnTheRimEmpty) {
  const auto garbled = [] {
    const PixmapPtr picture = TPixmap::Create(48, 40);
    std::vector<uint8_t> bytes = EncodePng(*picture, 5);
    const std::string data = "IDAT";
    std::search(bytes.begin(), bytes.end(), data.begin(), data.end())[6] ^= 0xff;
    auto shape = std::make_shared<TCustomShape>();
    shape->icon = IconPicture::FromFile(bytes);
    CustomShapes.AddLast(shape);
  };
  const int64_t none = ChargedWithShapes(0);
  garbled();
  for (int32_t i = 0; i < 20; ++i) AddCustomShape(48, 40);
  garbled();
  BuildOSD(200);
  const auto first = ShapesWheel->ItemWithId(kCustomShapeBase);
  const auto last = ShapesWheel->ItemWithId(kCustomShapeBase + 21);
  ASSERT_TRUE(first && last);
  EXPECT_NE(first->sprite->hide, 0);
  EXPECT_EQ(GetOSDItem(kCustomShapeBase + 1)->sprite->hide, 0);
  EXPECT_EQ(UsedVideoMemory - none, 6 * 4 * 48 * 40);  // the six good ones beside it

  ASSERT_TRUE(SteerTo(*ShapesWheel, last));
  EXPECT_NE(last->sprite->hide, 0);
  EXPECT_FALSE(last->rimTexture);
}

TEST_F(BuildOSDTest, ShapesNeedingMorePicturesGetNoButton) {
  AddSet("Only", false);
  const int32_t count = ShapeMinCount[2];  // admits shape 2 and any needing no more
  std::vector<int32_t> expected;
  for (const int32_t shape : {1, 2, 5}) {
    if (ShapeMinCount[shape] <= count) expected.push_back(shape);
  }
  BuildOSD(count);
  std::vector<int32_t> ids;
  for (const auto& item : ShapesWheel->visiblePool) ids.push_back(item->id);
  EXPECT_EQ(ids, expected);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 2), ids.end());
}

}  // namespace
