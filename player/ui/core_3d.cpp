// Start and end of 3D and the per-frame update of the show. Every engine call
// here is made under GraphicsMutex; the main thread never waits for a worker
// while it holds it.
#include "player/ui/core_3d.h"

#include <cmath>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/world.h"
#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "player/app/frame_timer.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/content/shape_table.h"
#include "player/desktop/settings.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/sparks.h"
#include "player/ui/osd_item.h"
#include "player/ui/trigger_menu.h"

int64_t LastCollectTime = 0;

namespace {

constexpr int64_t kCollectInterval = 20;
constexpr int32_t kLeftButton = 1;

std::string Mode(int32_t width, int32_t height, int32_t hertz, int32_t mode) {
  return std::to_string(width) + "x" + std::to_string(height) + " @ " + std::to_string(hertz) + " hertz - mode " +
         std::to_string(mode);
}

// Objects are released as soon as their last holder lets go, so the tick only
// keeps its rhythm: at most once per interval, never while a worker decodes.
void CollectionTick() {
  const int64_t now = MilliSecs();
  if (now <= LastCollectTime + kCollectInterval) return;
  if (ChildThreadCount.load() != 0) {
    if (!ImageMutex.TryLock()) return;
    LastCollectTime = MilliSecs();
    ImageMutex.Unlock();
    return;
  }
  LastCollectTime = MilliSecs();
}

// The next background comes from the tool set between sets and while the
// pictures are parked, otherwise from the current set.
void FadeNextBackground() {
  const bool fromToolSet = !CurrentSet || CurrentSet->expired != 0 || CurrentSet->activeShape == kParkingShape;
  const std::shared_ptr<TImageSet>& source = fromToolSet ? ToolSet : CurrentSet;
  if (source && source->backgrounds) FadeInNextBackground(*source->backgrounds, 0);
}

}  // namespace

int64_t DisplayVideoMemory(int32_t width, int32_t height) {
  return static_cast<int64_t>(width * height * 8);
}

int32_t Start3D(int32_t width, int32_t height, int32_t depth, int32_t mode, int32_t hertz,
                const std::string& sparkPicture, int32_t attachOnly) {
  Log("- Starting 3D", 3);
  UsedVideoMemory = 0;
  if (hertz == 0) hertz = kDefaultHertz;
  {
    MutexLock lock(GraphicsMutex);
    Log("Starting 3D " + Mode(width, height, hertz, mode), 8);
    if (attachOnly != 0) {
      TGlobal::GraphicsInit();
    } else {
      Graphics3D(width, height, depth, mode, hertz);
    }
    Log("Started 3D " + Mode(GraphicsWidth(), GraphicsHeight(), GraphicsHertz(), mode), 7);
    UsedVideoMemory = DisplayVideoMemory(GraphicsWidth(), GraphicsHeight());
    SetupCameras();
    InitSparks(sparkPicture);
    SetupMenus();
    InitOSD();
    // Pictures are not mipmapped unless a later filter asks for it.
    ClearTextureFilters();
  }
  FreeVideoMemory = TargetVideoMemory - UsedVideoMemory;
  return 1;
}

int32_t End3D() {
  WaitChildThreads();
  {
    MutexLock lock(GraphicsMutex);
    if (ContentStream) {
      ContentStream->Close();
      ContentStream = nullptr;
    }
    ClearTextureMailbox();
    // No worker is left, so the queue needs no lock of its own.
    DrainElementFreeQueue();
    Log("killing cameras", 10);
    FreeCameras();
    Log("killing sets", 10);
    FreeAllSets();
    // Their backgrounds are freed: a fade list still holding them would keep
    // the next display's first background out.
    ClearFades();
    Log("killing pools", 10);
    FreeAllPools();
    Log("killing sparks", 10);
    EndSparks();
    Log("killing OSDs", 10);
    KillOSD();
    Log("killing menus", 10);
    EndMenus();
    PauseMusic();
    ClearWorld(1, 1, 1);
    texture_cache_list.Clear();
    CloseGraphics();
  }
  ShowMouse();
  Log("Clearing que", 1);
  PollSystem();
  Log("- 3D Ended Cleanly", 3);
  return 0;
}

int32_t UpdateAll(int32_t allowSwitch, int32_t updateDelta, float speed) {
  {
    MutexLock lock(GraphicsMutex);
    ServeTextureMailbox();
  }
  // The element, set and fade code take the sprite-build lock before the
  // graphics lock themselves, so they run outside it here.
  FreeQueuedElements();
  CollectionTick();
  if (updateDelta != 0) UpdateFrameDelta();
  if (MouseDown(kLeftButton) != 0) {
    MutexLock lock(GraphicsMutex);
    SparksAtMouse(MouseX(), MouseY());
  }
  const int32_t active = CurrentSet ? CurrentSet->Update(FrameDelta, allowSwitch, speed) : 0;
  // The show speed scales the fades and the camera; the on-screen items, menus
  // and sparks keep the plain frame step so they move while the show is paused.
  const float showStep = FrameDelta * std::abs(speed);
  // Paused, the set's hand-over waits too, so the backgrounds may hold still.
  if (UpdateFades(showStep) != 0) FadeNextBackground();
  MutexLock lock(GraphicsMutex);
  UpdateOSD(FrameDelta);
  UpdateMenus(FrameDelta);
  UpdateSparks(FrameDelta);
  UpdateCameraMotion(showStep, active);
  return 0;
}

int32_t PickAt(int32_t x, int32_t y) {
  std::shared_ptr<TElement> entry;
  {
    MutexLock lock(GraphicsMutex);
    entry = PickMenu(x, y);
  }
  if (entry) {
    if (CurrentSet) CurrentSet->DeactivateAllElements();
    return 1;
  }
  if (CurrentSet && CurrentSet->HandleInputHit(x, y)) return 2;
  return 0;
}
