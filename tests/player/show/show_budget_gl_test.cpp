// Shows under a video-memory budget on a real display, with the real loaders:
// the textures a play cycle makes stay within the budget on one processor or
// many, a shown set builds only the pictures that fit, pools that fit stay
// built from visit to visit, a paused show waits to hand over, and a show of a
// few hundred photo-sized pictures with a damaged one in every pool keeps
// switching sets and shapes while its memory stays within the budget; what
// every start makes beside the display leaves a small budget room for pictures,
// and so do the sets wheel of a thousand sets and the shapes wheel of a
// thousand custom shapes.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/photo_bitmap.h"
#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/millisecs.h"
#include "platform/core/random.h"
#include "platform/display/display.h"
#include "played_show_support.h"
#include "player/app/shared_state.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "player/desktop/settings.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/play_cycle.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// Bytes in use on the heap (small blocks and mapped ones): the textures of
// the software renderer live there too.
int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// Video memory the show has made: the display's buffers and every texture in
// the engine's cache, each counted as the program counts it (width x height x 4).
int64_t TexturesMade() {
  int64_t bytes = DisplayVideoMemory(GraphicsWidth(), GraphicsHeight());
  for (const auto& texture : texture_cache_list) {
    if (texture) bytes += int64_t{4} * texture->width * texture->height;
  }
  return bytes;
}

struct PoolPlan {
  std::string name;
  int32_t background;
  int32_t photos;
  bool damaged;  // one record whose bytes are no picture
};

// A version 3 content file: a custom shape for each entry of shapeIcons (four
// pictures on a square before the camera, the entry its icon's file or no
// icon when empty), the sets as given, then the pools, each picture a copy of
// the photo; no element data.
void WriteShow(const std::string& path, const std::vector<FixtureSet>& sets, const std::vector<PoolPlan>& pools,
               const std::vector<uint8_t>& photo, const std::vector<std::vector<uint8_t>>& shapeIcons = {}) {
  FixtureBytes bytes;
  bytes.Int(3).Str("Budget").Str("Tests").Str("2026").Str("").Str("").Str("");
  bytes.Int(static_cast<int32_t>(shapeIcons.size()));
  for (const auto& icon : shapeIcons) {
    bytes.Int(1).Str("Square").Float(4.0f).Float(0.0f).Int(4);
    for (int v = 0; v < 4; ++v) {
      bytes.Float(v % 2 == 0 ? -0.6f : 0.6f).Float(v < 2 ? -0.6f : 0.6f).Float(0.0f);
      bytes.Float(0.0f).Float(0.0f).Float(0.0f);
    }
    bytes.Int(static_cast<int32_t>(icon.size())).Raw(icon);
  }
  bytes.Int(static_cast<int32_t>(sets.size()));
  for (const auto& set : sets) AppendSet(bytes, set);
  bytes.Int(static_cast<int32_t>(pools.size()));
  for (const auto& pool : pools) {
    bytes.Int(1).Str(pool.name).Int(pool.background).Int(pool.photos + (pool.damaged ? 1 : 0));
    for (int32_t i = 0; i < pool.photos; ++i) {
      if (pool.damaged && i == pool.photos / 2) bytes.Image(std::vector<uint8_t>(4096, 0x5a));
      bytes.Image(photo);
    }
  }
  bytes.Int(0);
  bytes.Save(path);
}

class ShowBudgetGL : public PlayedShowGL {
 protected:
  void Start(const std::string& show) {
    ASSERT_TRUE(LoadWrapper(show));
    Start3D(640, 480, 32, 2, 60, "", 0);
  }
  // Starts the show with room for three 256 x 256 pictures beside what the
  // display takes, and hands over from the tool set on loader threads.
  void StartWithRoomForThreePictures(const std::string& show) {
    Start(show);
    TargetVideoMemory = UsedVideoMemory + 3 * 256 * 256 * 4;
    FreeVideoMemory = TargetVideoMemory - UsedVideoMemory;
    SetProcessorCountOverride(2);
    SwitchToolSetToNextSet();
  }
  // One frame of the run loop's show work, the clock moved on by 50 ms.
  void Frame(float speed, bool render) {
    now_ += 50;
    UpdateAll(1, 1, speed);
    if (!render) return;
    const MutexLock lock(GraphicsMutex);
    RenderWorld();
    Flip(0);
  }
  // Frames until a picture of the shown set is drawn in its colour where it
  // stands: the colour last seen there.
  Rgb FramesUntilAPictureIsDrawn(const Rgb& colour, int32_t width, int32_t height, int limit) {
    Rgb seen{};
    for (int frame = 0; frame < limit && !SameColour(seen, colour); ++frame) {
      Frame(1.0f, false);
      const MutexLock sets(SetPoolMutex);
      if (CurrentSet->sprites->IsEmpty()) continue;
      const MutexLock lock(GraphicsMutex);
      RenderWorld();
      const auto& sprite = CurrentSet->sprites->First()->sprite;
      CameraProject(MainCamera, EntityX(sprite, 1), EntityY(sprite, 1), EntityZ(sprite, 1));
      const auto x = static_cast<int32_t>(ProjectedX());
      const auto y = static_cast<int32_t>(ProjectedY());
      if (x >= 0 && x < width && y >= 0 && y < height) seen = FramePixel(x, y);
      Flip(0);
    }
    return seen;
  }
  static bool SameColour(const Rgb& a, const Rgb& b) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(a[c] - b[c]) > 3) return false;
    }
    return true;
  }
  // Frames until the current set has changed, at most limit of them.
  bool RunUntilSetChanges(float speed, int limit) {
    const auto shown = CurrentSet;
    for (int i = 0; i < limit && CurrentSet == shown; ++i) {
      Frame(speed, i % 8 == 0);
      Delay(1);
    }
    return CurrentSet != shown;
  }

  TempFolder folder_;
  ScopedWorkingFolder working_{folder_.path()};
  ScopedContentModel model_;
};

FixtureSet ShowSet(const std::string& name, const std::string& pictures, const std::string& backgrounds,
                   const std::string& next) {
  return MakeSet([&](FixtureSet& s) {
    s.name = name;
    s.pictures = pictures;
    s.backgrounds = backgrounds;
    s.shapes =
        "1\0"s
        "8";
    s.times =
        "1500\0"s
        "1500";
    s.viewDuration = 1500;
    s.nextSet = next;
  });
}

// A set of the pool "P" that shows the Wall for a minute.
FixtureSet WallSet(const std::string& name, const std::string& next) {
  return MakeSet([&](FixtureSet& s) {
    s.name = name;
    s.pictures = "P";
    s.shapes = "8";
    s.times = "60000";
    s.viewDuration = 60000;
    s.nextSet = next;
  });
}

FixtureSet ToolSetOf(const std::string& backgrounds, const std::string& next) {
  return MakeSet([&](FixtureSet& s) {
    s.toolSet = 1;
    s.name = "Tools";
    s.backgrounds = backgrounds;
    s.nextSet = next;
  });
}

TEST_F(ShowBudgetGL, WhatEveryStartMakesLeavesASmallBudgetRoomForPictures) {
  // Every start makes the on-screen items, the two wheels and the spark beside
  // the display. The settings' shape budget reserves 640 KiB for them; ours are
  // drawn for the size they show at on a 1920 x 1080 display (buttons 64 or 128
  // pixels wide, shape buttons 128, the wheel labels, the highlight and the
  // missing set icon 256), and each wheel is a picture of the standard texture
  // level, 512 x 512 at the level the settings start with: 4.86 MiB with
  // this show's two sets.
  constexpr int64_t kFixedTextureAllowance = 5 << 20;
  constexpr int32_t kWidth = 1280;
  constexpr int32_t kHeight = 1024;
  constexpr Rgb kColour = {40, 200, 90};
  const std::string show = folder_ / "show.qlw";
  const auto wall = [](const std::string& name, const std::string& next) {
    auto set = WallSet(name, next);
    set.pictures = "Pictures";
    return set;
  };
  WriteShow(show, {ToolSetOf("", "A"), wall("A", "B"), wall("B", "A")}, {{"Pictures", 0, 4, false}},
            TinyPng(400, 300, kColour.red, kColour.green, kColour.blue));
  AllowedShapes = kDefaultAllowedShapes;
  TextureLevel = TSettings().textureLevel;
  TargetVideoMemory = 16 << 20;
  SetProcessorCountOverride(1);
  ASSERT_TRUE(LoadWrapper(show));
  Start3D(kWidth, kHeight, 32, 2, 0, "", 0);
  BuildOSD(200);

  const int64_t fixed = UsedVideoMemory - DisplayVideoMemory(kWidth, kHeight);
  EXPECT_LE(fixed, kFixedTextureAllowance) << fixed << " bytes";
  const int64_t picture = int64_t{4} * MaxTextureSide(-1) * MaxTextureSide(-1);
  EXPECT_GE(FreeVideoMemory, picture);

  // The pictures that fit are built and come to their place on the wall.
  SwitchToolSetToNextSet();
  ASSERT_EQ(CurrentSet, FindSet("A"));
  const Rgb seen = FramesUntilAPictureIsDrawn(kColour, kWidth, kHeight, 400);
  EXPECT_FALSE(CurrentSet->sprites->IsEmpty());
  EXPECT_TRUE(SameColour(seen, kColour)) << seen;
  FreeWheels();
}

TEST_F(ShowBudgetGL, AShowOfAThousandSetsWithoutIconsPlaysItsPictures) {
  // Each set has the sets wheel show the missing-icon picture for it; the
  // thousand of them must leave the default budget room for the pictures.
  constexpr int32_t kSets = 1000;
  constexpr int32_t kWidth = 1280;
  constexpr int32_t kHeight = 1024;
  constexpr Rgb kColour = {200, 60, 40};
  const std::string show = folder_ / "show.qlw";
  std::vector<FixtureSet> sets = {ToolSetOf("", "S0")};
  for (int32_t i = 0; i < kSets; ++i) {
    sets.push_back(WallSet("S" + std::to_string(i), "S" + std::to_string((i + 1) % kSets)));
  }
  WriteShow(show, sets, {{"P", 0, 4, false}}, TinyPng(400, 300, kColour.red, kColour.green, kColour.blue));
  AllowedShapes = kDefaultAllowedShapes;
  SetProcessorCountOverride(1);
  ASSERT_TRUE(LoadWrapper(show));
  Start3D(kWidth, kHeight, 32, 2, 0, "", 0);
  BuildOSD(200);
  ASSERT_EQ(SetsWheel->visiblePool.size() + SetsWheel->OSDItemPool->Count(), size_t{kSets});

  SetLogLevel(4);
  testing::internal::CaptureStdout();
  SwitchToolSetToNextSet();
  ASSERT_EQ(CurrentSet, FindSet("S0"));
  const Rgb first = FramesUntilAPictureIsDrawn(kColour, kWidth, kHeight, 400);
  const std::string firstSet = CurrentSet->name;
  // The next set, of the same pool, shows the pictures too.
  CurrentSet->SwitchToNextSet();
  const Rgb next = FramesUntilAPictureIsDrawn(kColour, kWidth, kHeight, 400);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(firstSet, "S0");
  EXPECT_TRUE(SameColour(first, kColour)) << first;
  EXPECT_EQ(CurrentSet->name, "S1");
  EXPECT_TRUE(SameColour(next, kColour)) << next;
  EXPECT_NE(log.find("Trimmed 0 elements from Tools For vramcap "), std::string::npos) << log;
  EXPECT_EQ(log.find("vramcap -"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pool P is empty"), std::string::npos) << log;
  FreeWheels();
}

TEST_F(ShowBudgetGL, AShowOfAThousandCustomShapesPlaysItsPicturesOnTheLast) {
  // With icons, every shape has a button on the shapes wheel; what the buttons
  // cost must leave the default budget room for the pictures, as in a show of
  // a few shapes.
  constexpr int32_t kShapes = 1000;
  constexpr int64_t kFixedTextureAllowance = 5 << 20;
  constexpr int32_t kWidth = 1280;
  constexpr int32_t kHeight = 1024;
  constexpr Rgb kColour = {60, 90, 220};
  for (const int32_t iconSide : {0, 128}) {
    SCOPED_TRACE(iconSide == 0 ? "no icons" : "icons");
    const std::string show = folder_ / "show.qlw";
    auto set = WallSet("S", "S");
    set.shapes = std::to_string(kCustomShapeBase + kShapes - 1);
    std::vector<std::vector<uint8_t>> icons;
    for (int32_t i = 0; i < kShapes; ++i) {
      icons.push_back(iconSide == 0 ? std::vector<uint8_t>{}
                                    : TinyPng(iconSide, iconSide, static_cast<uint8_t>(i), 200, 100));
    }
    WriteShow(show, {ToolSetOf("", "S"), set}, {{"P", 0, 4, false}},
              TinyPng(400, 300, kColour.red, kColour.green, kColour.blue), icons);
    AllowedShapes = kDefaultAllowedShapes;
    SetProcessorCountOverride(1);
    ASSERT_TRUE(LoadWrapper(show));
    ASSERT_EQ(CustomShapes.Count(), kShapes);
    Start3D(kWidth, kHeight, 32, 2, 0, "", 0);
    BuildOSD(200);
    const int32_t buttons = ShapesWheel->visiblePool.size() + ShapesWheel->OSDItemPool->Count();
    EXPECT_EQ(buttons, std::count(AllowedShapes.begin(), AllowedShapes.end(), 1) + (iconSide == 0 ? 0 : kShapes));
    const int64_t fixed = UsedVideoMemory - DisplayVideoMemory(kWidth, kHeight);
    EXPECT_LE(fixed, kFixedTextureAllowance) << fixed << " bytes";

    SwitchToolSetToNextSet();
    ASSERT_EQ(CurrentSet, FindSet("S"));
    EXPECT_EQ(CurrentSet->activeShape, kCustomShapeBase + kShapes - 1);
    const Rgb seen = FramesUntilAPictureIsDrawn(kColour, kWidth, kHeight, 400);
    EXPECT_TRUE(SameColour(seen, kColour)) << seen;
    FreeWheels();
    End3D();
    FadeList.Clear();
  }
}

TEST_F(ShowBudgetGL, TheTexturesAPlayCycleMakesStayWithinTheBudgetOnOneTwoOrEightProcessors) {
  const std::string show = folder_ / "show.qlw";
  // Each set names more pictures than the budget holds; the tool set's
  // background and the on-screen items take their share after the display.
  WriteShow(show, {ToolSetOf("Sky", "A"), ShowSet("A", "A1\0A2\0A3"s, "Sea", "B"), ShowSet("B", "B1\0B2"s, "Sky", "A")},
            {{"A1", 0, 30, false},
             {"A2", 0, 30, false},
             {"A3", 0, 30, false},
             {"B1", 0, 40, false},
             {"B2", 0, 40, false},
             {"Sky", 1, 3, false},
             {"Sea", 1, 3, false}},
            MakePhotoJpeg(800, 600, JPEG_QUALITYNORMAL));
  constexpr int64_t kBudget = 24 << 20;
  for (const int32_t processors : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(processors) + " processors");
    // A play cycle as the program starts one.
    TargetVideoMemory = kBudget;
    SetProcessorCountOverride(processors);
    Start(show);
    BuildOSD(200);
    SwitchToolSetToNextSet();
    int64_t most = TexturesMade();
    int32_t mostShown = 0;
    int switches = 0;
    for (int frame = 0; frame < 20000 && switches < 2; ++frame) {
      const auto shown = CurrentSet;
      Frame(1.0f, frame % 8 == 0);
      if (CurrentSet != shown) ++switches;
      most = std::max(most, TexturesMade());
      {
        // The loaders append to the shown set under this lock.
        const MutexLock lock(SetPoolMutex);
        mostShown = std::max(mostShown, CurrentSet->sprites->Count());
      }
      if (ChildThreadCount != 0) Delay(1);
    }
    EXPECT_EQ(switches, 2);
    EXPECT_LE(most, kBudget) << most - kBudget << " bytes over";
    // The budget is used: about 16 MB are left for 256 x 256 pictures.
    EXPECT_GT(mostShown, 50);
    FreeWheels();
    End3D();
    FadeList.Clear();
  }
}

TEST_F(ShowBudgetGL, AShownSetsLoaderBuildsOnlyThePicturesThatFit) {
  const std::string show = folder_ / "show.qlw";
  WriteShow(show, {ToolSetOf("", "A"), ShowSet("A", "Many", "", "A")}, {{"Many", 0, 12, false}},
            MakePhotoJpeg(800, 600, JPEG_QUALITYNORMAL));
  StartWithRoomForThreePictures(show);
  ASSERT_EQ(CurrentSet, FindSet("A"));
  while (ChildThreadCount != 0) Frame(1.0f, false);
  Frame(1.0f, false);
  EXPECT_EQ(CurrentSet->sprites->Count(), 3);
  EXPECT_EQ(CurrentSet->spritesCountTarget, 3);
  // The pool made no texture beyond those of the pictures shown.
  const auto pool = GetPool("Many", -1, 0, 0, nullptr);
  ASSERT_TRUE(pool && pool->elements);
  EXPECT_EQ(pool->elements->Count(), 3);
}

TEST_F(ShowBudgetGL, ARandomizedSetShowsMostOfABigPoolOverSixVisits) {
  // Room for five of a pool's forty pictures. A set that shuffles its pictures
  // gets a fresh choice at every visit; one that does not keeps file order.
  struct Case {
    int32_t processors;
    int32_t randomize;
    size_t seen;  // different pictures shown over the visits
  };
  for (const Case& c : {Case{1, 1, 30}, Case{2, 1, 30}, Case{1, 0, 5}}) {
    SCOPED_TRACE(std::to_string(c.processors) + " processors, randomize " + std::to_string(c.randomize));
    const std::string show = folder_ / "show.qlw";
    auto set = ShowSet("A", "Many", "", "A");
    set.randomize = c.randomize;
    WriteShow(show, {ToolSetOf("", "A"), set}, {{"Many", 0, 40, false}}, MakePhotoJpeg(800, 600, JPEG_QUALITYNORMAL));
    SeedRnd(11);
    Start(show);
    TargetVideoMemory = UsedVideoMemory + 5 * 256 * 256 * 4;
    FreeVideoMemory = TargetVideoMemory - UsedVideoMemory;
    SetProcessorCountOverride(c.processors);
    std::set<std::string> seen;
    for (int visit = 0; visit < 6; ++visit) {
      if (visit == 0) {
        SwitchToolSetToNextSet();
      } else {
        CurrentSet->LoadSet();
      }
      while (ChildThreadCount != 0) Frame(1.0f, false);
      Frame(1.0f, false);
      ASSERT_EQ(CurrentSet->sprites->Count(), 5);
      for (const auto& picture : CurrentSet->sprites->ToArray()) seen.insert(picture->picturePath);
    }
    EXPECT_EQ(seen.size(), c.seen);
    if (c.randomize == 0) {
      const auto& files = GetPool("Many", -1, 0, 0, nullptr)->files;
      EXPECT_EQ(seen, std::set<std::string>(files.begin(), files.begin() + 5));
    }
    End3D();
    FadeList.Clear();
  }
}

TEST_F(ShowBudgetGL, LoadersThatRunBetweenTwoFramesStillShareOneBudget) {
  // The set's update charges the budget once a frame; six loaders that list
  // their pictures before it runs must not each fit the same free bytes.
  const std::string show = folder_ / "show.qlw";
  std::vector<PoolPlan> pools;
  std::string names;
  for (int i = 0; i < 6; ++i) {
    pools.push_back({"Part" + std::to_string(i), 0, 2, false});
    names += (i > 0 ? "\0"s : ""s) + pools.back().name;
  }
  WriteShow(show, {ToolSetOf("", "A"), ShowSet("A", names, "", "A")}, pools,
            MakePhotoJpeg(800, 600, JPEG_QUALITYNORMAL));
  StartWithRoomForThreePictures(show);
  ASSERT_EQ(CurrentSet, FindSet("A"));
  // Only the texture mailbox is served while the loaders run; no update.
  while (ChildThreadCount != 0) {
    {
      const MutexLock graphics(GraphicsMutex);
      ServeTextureMailbox();
    }
    Delay(1);
  }
  Frame(1.0f, false);
  EXPECT_EQ(CurrentSet->sprites->Count(), 3);
  // Loaders that lost the race for the last bytes made no texture either.
  EXPECT_EQ(ElementCount.load(), 3);
  EXPECT_GE(FreeVideoMemory, 0);
}

TEST_F(ShowBudgetGL, APoolThatFitsIsBuiltOnceOverAVisitToAnotherSet) {
  const std::string show = folder_ / "show.qlw";
  // The tool set and A share Sky; B has a background pool of its own.
  WriteShow(show, {ToolSetOf("Sky", "A"), ShowSet("A", "PicturesA", "Sky", "B"), ShowSet("B", "PicturesB", "Sea", "A")},
            {{"PicturesA", 0, 3, false}, {"PicturesB", 0, 3, false}, {"Sky", 1, 2, false}, {"Sea", 1, 2, false}},
            MakePhotoJpeg(800, 600, JPEG_QUALITYNORMAL));
  Start(show);
  SetProcessorCountOverride(1);  // every pool builds here, one after another
  SwitchToolSetToNextSet();
  ASSERT_EQ(CurrentSet, FindSet("A"));
  // The set found Sky in the content file although the tool set took it first.
  EXPECT_FALSE(CurrentSet->backgrounds->IsEmpty());
  const auto sky = GetPool("Sky", -1, 1, 0, nullptr);
  ASSERT_TRUE(sky && sky->elements);
  const auto built = sky->elements;
  FindSet("B")->LoadSet();
  FindSet("A")->LoadSet();
  EXPECT_EQ(sky->elements, built);
}

TEST_F(ShowBudgetGL, APausedShowHoldsAnExpiredSetUntilItRunsAgain) {
  const std::string show = folder_ / "show.qlw";
  WriteShow(show, {ToolSetOf("Sky", "A"), ShowSet("A", "PicturesA", "Sky", "B"), ShowSet("B", "PicturesA", "Sky", "A")},
            {{"PicturesA", 0, 2, false}, {"Sky", 1, 2, false}}, MakePhotoJpeg(400, 300, JPEG_QUALITYNORMAL));
  Start(show);
  SetProcessorCountOverride(1);
  SwitchToolSetToNextSet();
  ASSERT_EQ(CurrentSet, FindSet("A"));
  // The pictures have left; the viewer paused the show just then.
  CurrentSet->Deconstruct();
  CurrentSet->ExpireSet(0);
  EXPECT_FALSE(RunUntilSetChanges(0.0f, 600));
  EXPECT_TRUE(RunUntilSetChanges(1.0f, 2000));
  EXPECT_EQ(CurrentSet, FindSet("B"));
}

TEST_F(ShowBudgetGL, ALongShowOfPhotosKeepsSwitchingWithinItsBudget) {
  const std::string show = folder_ / "show.qlw";
  // Four pools of 80 photos and a damaged picture each; the budget has room
  // for about 38 standard pictures per set, a set names two pools.
  WriteShow(show, {ToolSetOf("Sky", "A"), ShowSet("A", "A1\0A2"s, "Sky", "B"), ShowSet("B", "B1\0B2"s, "Sky", "A")},
            {{"A1", 0, 80, true}, {"A2", 0, 80, true}, {"B1", 0, 80, true}, {"B2", 0, 80, true}, {"Sky", 1, 2, false}},
            MakePhotoJpeg(1600, 1200, JPEG_QUALITYNORMAL));
  Start(show);
  constexpr int64_t kBudget = 16 << 20;
  TargetVideoMemory = kBudget;
  FreeVideoMemory = TargetVideoMemory - UsedVideoMemory;
  SetProcessorCountOverride(4);
  const int64_t start = HeapInUse();
  SwitchToolSetToNextSet();
  std::set<int32_t> shapes;
  int64_t largest = 0;
  int64_t largestTextures = 0;
  int switches = 0;
  for (int frame = 0; frame < 40000 && switches < 4; ++frame) {
    const auto shown = CurrentSet;
    Frame(1.0f, frame % 8 == 0);
    if (CurrentSet != shown) ++switches;
    shapes.insert(CurrentSet->activeShape);
    largestTextures = std::max(largestTextures, static_cast<int64_t>(ElementBytes.load()));
    // Between builds: the decoders' buffers are gone, the textures are not.
    if (ChildThreadCount == 0) largest = std::max(largest, HeapInUse() - start);
    if (ChildThreadCount != 0) Delay(1);
  }
  EXPECT_GE(switches, 4);
  EXPECT_TRUE(shapes.count(1) && shapes.count(8) && shapes.count(100));
  // The pictures built never take more than the budget has room for.
  EXPECT_LE(largestTextures, kBudget);
  // What the show holds stays within the budget and a fixed overhead.
  EXPECT_LT(largest, kBudget + (16 << 20)) << largest / 1024 << " kB";
}

}  // namespace
