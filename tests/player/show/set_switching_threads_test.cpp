// Set switching while loader threads build sprites, without a display: the
// main thread's per-frame update, shape changes, camera tracks and the leaving
// shape call the engine while loaders create sprites (ThreadSanitizer watches
// this suite), and switching back and forth leaves no thread, entity or texture
// behind. Without a display the GL calls of texture uploads do nothing (the GL
// library ignores calls without a context); the suite with a display counts
// the GL names.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/world.h"
#include "player/app/shared_state.h"
#include "player/pictures/element_pool.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "set_switching_support.h"
#include "support/temp_folder.h"

namespace {

class SetSwitching : public ::testing::Test {
 protected:
  void SetUp() override {
    StartShowModules();
    graphics_width = 640;
    graphics_height = 480;
    SetupCameras();
    // No display: the cameras draw nothing.
    HideEntity(MainCamera);
    HideEntity(OverlayCamera);
    FreeVideoMemory = TargetVideoMemory;
  }
  void TearDown() override {
    show_.reset();
    FreeCameras();
    TGlobal::ClearWorld(1, 1, 1);
    texture_cache_list.Clear();
    SetProcessorCountOverride(0);
    ResetSharedState();
  }
  TempFolder folder_;
  std::unique_ptr<SwitchingShow> show_;
};

}  // namespace

TEST_F(SetSwitching, TwoHundredSwitchesWithLoadersRunningLeaveNothingBehind) {
  const ShowCounts empty = CountsNow();
  show_ = std::make_unique<SwitchingShow>(folder_);
  show_->ships->LoadSet();
  show_->FramesUntilLoaded();
  const ShowCounts loaded = CountsNow();
  EXPECT_GT(loaded.elements, 0);

  EXPECT_GT(show_->SwitchBackAndForth(200), 0);
  show_->ships->LoadSet();
  show_->FramesUntilLoaded();
  EXPECT_EQ(CountsNow(), loaded);

  CurrentSet->DeactivateSet();
  CurrentSet.reset();
  FreeAllPools();
  show_->Frames(1);
  EXPECT_EQ(CountsNow(), empty);
}
