// Steps of a play cycle around the run loop.
#include "player/play_cycle.h"

#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/loading_bar.h"
#include "player/pictures/picture_loading.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/set_progress.h"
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

void StartShow(const TSetProgress& progress) {
  // The tool set's pictures are counted in the budget before any set's are,
  // as its own switch would have it.
  if (ToolSet && ToolSet->toolSetPrepared == 0) PrepareToolSet(ToolSet);
  if (ResumeSet(progress)) return;
  SwitchToolSetToNextSet();
}

void FreeWheels() {
  MutexLock lock(GraphicsMutex);
  if (ShapesWheel) ShapesWheel->Free();
  if (SetsWheel) SetsWheel->Free();
  ShapesWheel = nullptr;
  SetsWheel = nullptr;
}
