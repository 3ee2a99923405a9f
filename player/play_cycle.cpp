// Steps of a play cycle around the run loop.
#include "player/play_cycle.h"

#include "player/element_fades.h"
#include "player/hud_wheel.h"
#include "player/image_set.h"
#include "player/loading_bar.h"
#include "player/picture_loading.h"
#include "player/scene_cameras.h"
#include "player/shape_table.h"
#include "player/shared_state.h"

void InitPlayerModules() {
  static bool done = false;
  if (done) return;
  done = true;
  InitCameras();
  InitImageLoading();
  InitShapeTable();
  InitElementFades();
  InitLoadingBar();
}

void SwitchToolSetToNextSet() {
  if (ToolSet) ToolSet->SwitchToNextSet();
}

void FreeWheels() {
  MutexLock lock(GraphicsMutex);
  if (ShapesWheel) ShapesWheel->Free();
  if (SetsWheel) SetsWheel->Free();
  ShapesWheel = nullptr;
  SetsWheel = nullptr;
}
