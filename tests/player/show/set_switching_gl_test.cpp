// Set switching with a display: 200 switches with loaders mid-way through the
// real 3D start, per-frame update, render and flip leave no GL texture name,
// texture, entity or thread behind.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "player/app/shared_state.h"
#include "player/pictures/element_pool.h"
#include "player/program.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "set_switching_support.h"
#include "support/temp_folder.h"

namespace {

// Texture names alive in the context: made, bound and not deleted.
int LiveTextureNames() {
  int live = 0;
  for (GLuint name = 1; name < 65536; ++name) live += glIsTexture(name) == GL_TRUE ? 1 : 0;
  return live;
}

class SetSwitchingGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    StartShowModules();
    Start3D(320, 240, 32, 2, 60, "", 0);
  }
  void TearDown() override {
    show_.reset();
    End3D();
    SetProcessorCountOverride(0);
    ResetSharedState();
  }
  TempFolder folder_;
  std::unique_ptr<SwitchingShow> show_;
};

}  // namespace

TEST_F(SetSwitchingGL, TwoHundredSwitchesWithLoadersRunningLeaveNoGLNameBehind) {
  const ShowCounts empty = CountsNow();
  const int empty_names = LiveTextureNames();
  show_ = std::make_unique<SwitchingShow>(folder_);
  show_->draw = true;
  show_->ships->LoadSet();
  show_->FramesUntilLoaded();
  const ShowCounts loaded = CountsNow();
  const int loaded_names = LiveTextureNames();
  EXPECT_GE(loaded_names, empty_names + loaded.elements);

  EXPECT_GT(show_->SwitchBackAndForth(200), 0);
  show_->ships->LoadSet();
  show_->FramesUntilLoaded();
  EXPECT_EQ(CountsNow(), loaded);
  EXPECT_EQ(LiveTextureNames(), loaded_names);

  CurrentSet->DeactivateSet();
  CurrentSet.reset();
  FreeAllPools();
  show_->Frames(1);
  EXPECT_EQ(CountsNow(), empty);
  EXPECT_EQ(LiveTextureNames(), empty_names);
}
