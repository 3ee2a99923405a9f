// Set switching while loader threads build sprites, without a display: the
// main thread's per-frame update, shape changes, camera tracks and the leaving
// shape call the engine while loaders create sprites (ThreadSanitizer watches
// this suite), and switching back and forth leaves no thread, entity or texture
// behind. Without a display the GL calls of texture uploads do nothing (the GL
// library ignores calls without a context); the suite with a display counts
// the GL names.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "content_bytes_support.h"
#include "engine/api.h"
#include "engine/global.h"
#include "engine/world.h"
#include "platform/millisecs.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "player/content_file.h"
#include "player/core_3d.h"
#include "player/element.h"
#include "player/element_fades.h"
#include "player/element_pool.h"
#include "player/image_set.h"
#include "player/log.h"
#include "player/picture_loading.h"
#include "player/program.h"
#include "player/scene_cameras.h"
#include "player/shape_table.h"
#include "player/shared_state.h"
#include "support/temp_folder.h"

namespace {

constexpr int kPicturesPerPool = 8;

// A picture of noise, as a PNG file's bytes.
std::vector<uint8_t> NoisePng(int width, int height, std::mt19937& random) {
  const PixmapPtr picture = TPixmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->PixelAt(x, y);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random());
      p[3] = 255;
    }
  }
  return EncodePng(*picture, 1);
}

// A pool of the content file: its pictures are image records of the open
// content file, as the content-file reader lists them.
void AddContentPool(FixtureBytes& file, const std::string& name, uint32_t seed) {
  std::mt19937 random(seed);
  auto pool = std::make_shared<TElementPool>();
  pool->name = name;
  pool->retained = 1;
  for (int i = 0; i < kPicturesPerPool; ++i) {
    pool->files.push_back(StreamAddress(file.Pos()));
    file.Image(NoisePng(48 + 8 * i, 40, random));
  }
  PoolList.AddFirst(pool);
}

std::shared_ptr<TImageSet> MakeSet(const std::string& name, const std::string& pools,
                                   std::initializer_list<int32_t> shapes, int32_t autoActivate) {
  auto set = std::make_shared<TImageSet>();
  set->name = name;
  set->picturePath = pools;
  for (const int32_t shape : shapes) set->shapesQue->AddLast(intobject::NewValue(shape));
  set->autoActivate = autoActivate;
  SetList.AddLast(set);
  return set;
}

struct Counts {
  int32_t threads;
  int32_t entities;
  int32_t textures;
  int32_t elements;
  bool operator==(const Counts&) const = default;
};

// The camera track's waypoints come and go as the camera flies; they are not
// counted.
Counts Now() {
  return {ChildThreadCount.load(), entity_list.Count() - CameraWaypoints.Count(), texture_cache_list.Count(),
          ElementCount.load()};
}

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.threads << " threads, " << c.entities << " entities, " << c.textures << " textures, " << c.elements
             << " elements";
}

class SetSwitching : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    SetLogLevel(0);
    ElementCap = 0;
    SetProcessorCountOverride(4);
    InitCameras();
    InitImageLoading();
    InitShapeTable();
    InitElementFades();
    FixtureBytes file;
    file.Int(2);
    AddContentPool(file, "Ships", 1);
    AddContentPool(file, "Shores", 2);
    AddContentPool(file, "Shared", 3);
    file.Save(folder_ / "show.qlw");
    SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
    graphics_width = 640;
    graphics_height = 480;
    SetupCameras();
    // No display: the cameras draw nothing.
    HideEntity(MainCamera);
    HideEntity(OverlayCamera);
    FreeVideoMemory = TargetVideoMemory;
  }
  void TearDown() override {
    WaitChildThreads();
    FreeAllSets();
    FreeAllPools();
    DrainElementFreeQueue();
    FreeCameras();
    TGlobal::ClearWorld(1, 1, 1);
    texture_cache_list.Clear();
    SetList.Clear();
    SetProcessorCountOverride(0);
    SetContentStream(nullptr, "");
    ResetSharedState();
  }
  // Frames of the show, as the run loop drives them (a frame takes a few
  // milliseconds to draw).
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      UpdateAll(1, 1, 1.0f);
      Delay(4);
    }
  }
  // Frames until every loader has finished.
  static void FramesUntilLoaded() {
    while (ChildThreadCount.load() != 0) Frames(1);
    Frames(1);
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(SetSwitching, TwoHundredSwitchesWithLoadersRunningLeaveNothingBehind) {
  const Counts empty = Now();
  // Track shapes build and free their waypoints as the shapes change.
  const auto ships = MakeSet("Ships", std::string("Ships\0Shared", 12), {9, 1, 16}, 0);
  const auto shores = MakeSet("Shores", std::string("Shores\0Shared", 13), {10, 4, 12}, 1);
  ships->LoadSet();
  FramesUntilLoaded();
  const Counts loaded = Now();
  EXPECT_GT(loaded.elements, 0);

  int32_t most_built_mid_way = 0;
  for (int i = 0; i < 200; ++i) {
    const auto& next = i % 2 == 0 ? shores : ships;
    next->LoadSet();
    // Between none and a few dozen frames: the loaders are mid-way at the switch.
    Frames(i % 4 * 5);
    most_built_mid_way = std::max(most_built_mid_way, ElementCount.load());
    if (i % 5 == 0) CurrentSet->AdvanceShape(1, 0);
    if (i % 7 == 0) CurrentSet->Deconstruct();
  }
  EXPECT_GT(most_built_mid_way, 0);
  ships->LoadSet();
  FramesUntilLoaded();
  EXPECT_EQ(Now(), loaded);

  CurrentSet->DeactivateSet();
  CurrentSet.reset();
  FreeAllPools();
  Frames(1);
  EXPECT_EQ(Now(), empty);
}
