// Steps of a play cycle around the run loop.
#include "player/play_cycle.h"

#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/loading_bar.h"
#include "player/pictures/picture_loading.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/hud_wheel.h"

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
