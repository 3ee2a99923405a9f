// The set-switching show: content pools of noise pictures, two sets and the
// frames that drive them.
#include "set_switching_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/content_records.h"
#include "player/content/shape_table.h"
#include "player/content/stream_address.h"
#include "player/content_bytes_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "support/temp_folder.h"

namespace {

// Each pool gets this many pictures, with widths 48, 56, … up to 104 (48 + 8 × 7) and a height of
// 40.
constexpr int kPicturesPerPool = 8;

// A picture of noise, as a PNG file's bytes (noise keeps it above the
// smallest picture file a loader takes).
std::vector<uint8_t> NoisePng(int width, int height, std::mt19937& random) {
  // Every pixel takes three random colour bytes and an opaque alpha, so the same generator state
  // always gives the same file bytes.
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
  // Seeding per pool keeps each pool's pictures different from the other pools' yet the same on
  // every run.
  std::mt19937 random(seed);
  auto pool = std::make_shared<TElementPool>();
  pool->name = name;
  pool->retained = 1;
  for (int i = 0; i < kPicturesPerPool; ++i) {
    // The position is read before the image is written, so the address points at the start of the
    // record that follows.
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
  // The shapes are queued in the order given.
  for (const int32_t shape : shapes) set->shapesQue->AddLast(intobject::NewValue(shape));
  set->autoActivate = autoActivate;
  SetList.AddLast(set);
  return set;
}

}  // namespace

// Shared state is reset before the modules are initialised, so each test starts from the same
// defaults.
void StartShowModules() {
  ResetSharedState();
  SetLogLevel(0);
  ElementCap = 0;
  SetProcessorCountOverride(4);
  InitCameras();
  InitImageLoading();
  InitShapeTable();
  InitElementFades();
}

SwitchingShow::SwitchingShow(const TempFolder& folder) {
  FixtureBytes file;
  file.Int(2);
  AddContentPool(file, "Ships", 1);
  AddContentPool(file, "Shores", 2);
  AddContentPool(file, "Shared", 3);
  file.Save(folder / "show.qlw");
  // The file must be saved before it is opened as the content stream, since the pools' addresses
  // point into it.
  SetContentStream(TStream::OpenRead(folder / "show.qlw"), folder / "show.qlw");
  // Track shapes build and free their waypoints as the shapes change.
  ships = MakeSet("Ships", std::string("Ships\0Shared", 12), {9, 1, 16}, 0);
  // The pool list is written with the NUL between names, so the length must be given:
  // "Ships\0Shared" is 5 + 1 + 6 = 12 bytes, "Shores\0Shared" 13.
  shores = MakeSet("Shores", std::string("Shores\0Shared", 13), {10, 4, 12}, 1);
}

SwitchingShow::~SwitchingShow() {
  // Loader threads are waited for first, so none is still working when sets and pools are freed;
  // the stream is closed last.
  WaitChildThreads();
  FreeAllSets();
  FreeAllPools();
  DrainElementFreeQueue();
  SetList.Clear();
  SetContentStream(nullptr, "");
}

void SwitchingShow::Frames(int count) const {
  for (int i = 0; i < count; ++i) {
    UpdateAll(1, 1, 1.0f);
    if (draw) {
      const MutexLock graphics_lock(GraphicsMutex);
      RenderWorld();
      Flip(0);
    }
    // A frame takes a few milliseconds to draw.
    Delay(4);
  }
}

void SwitchingShow::FramesUntilLoaded() const {
  while (ChildThreadCount.load() != 0) Frames(1);
  Frames(1);
}

// Even steps load Shores and odd steps Ships, with 0, 5, 10 or 15 frames between; step 0 both
// advances the shape and deconstructs.
int32_t SwitchingShow::SwitchBackAndForth(int switches) const {
  int32_t most_built = 0;
  for (int i = 0; i < switches; ++i) {
    (i % 2 == 0 ? shores : ships)->LoadSet();
    Frames(i % 4 * 5);
    most_built = std::max(most_built, ElementCount.load());
    if (i % 5 == 0) CurrentSet->AdvanceShape(1, 0);
    if (i % 7 == 0) CurrentSet->Deconstruct();
  }
  return most_built;
}

ShowCounts CountsNow() {
  // Waypoints are left out of the entity count, so the totals can be compared whatever track the
  // current shape holds.
  return {ChildThreadCount.load(), entity_list.Count() - CameraWaypoints.Count(), texture_cache_list.Count(),
          ElementCount.load()};
}

std::ostream& operator<<(std::ostream& out, const ShowCounts& c) {
  return out << c.threads << " threads, " << c.entities << " entities, " << c.textures << " textures, " << c.elements
             << " elements";
}
