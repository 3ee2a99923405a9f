// A set's progress taken from one visit and given to the same set read again:
// the shape on screen, the view time left, the shapes and times to come and the
// shape list a shape button left; a set that was leaving starts afresh.
#include "player/show/set_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/api.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/show/image_set.h"
#include "player/show/int_list_support.h"
#include "player/show/scene_cameras.h"

namespace {

class SetProgressTest : public ::testing::Test {
 protected:
  // The camera answers each new shape; scene nodes without a display suffice.
  void SetUp() override {
    ResetSharedState();
    SetList.Clear();
    ToolSet = std::make_shared<TImageSet>();
    ToolSet->toolSetPrepared = 1;
    CurrentSet.reset();
    CameraPivot = CreatePivot();
    TrackCentre = CreatePivot();
    LookPivot = CreatePivot();
  }
  void TearDown() override {
    if (CurrentSet) CurrentSet->DeactivateSet();
    CurrentSet.reset();
    SetList.Clear();
    ToolSet = std::make_shared<TImageSet>();
    for (auto* node : {&CameraPivot, &TrackCentre, &LookPivot}) {
      FreeEntity(*node);
      node->reset();
    }
    ResetSharedState();
  }

  // The set "Coast" as the content file lists it: shapes 1, 8 and 4 with times.
  static std::shared_ptr<TImageSet> ReadCoast() {
    auto set = std::make_shared<TImageSet>();
    set->name = "Coast";
    set->shapesQue = IntList({1, 8, 4});
    set->timesQue = IntList({5000, 6000, 7000});
    SetList.AddLast(set);
    return set;
  }
};

TEST_F(SetProgressTest, TheSetReadAgainGoesOnFromTheShapeAndViewTimeItHad) {
  struct Case {
    const char* what;
    std::function<void(TImageSet&)> viewer;  // what happened in the first visit
    int32_t shape;
    int32_t viewDuration;
    int32_t timeLeft;
    std::vector<int32_t> toCome;
    std::vector<int32_t> timesToCome;
    std::vector<int32_t> shapes;  // the set's shape list for later visits
  };
  const std::vector<Case> cases = {
      {"on the second shape with time gone",
       [](TImageSet& set) {
         set.AdvanceShape(0, 0);
         set.timeLeft = 2500;
       },
       8,
       6000,
       2500,
       {4},
       {7000},
       {1, 8, 4}},
      {"a shape forced by a key",
       [](TImageSet& set) {
         set.ForceShape(3);
         set.timeLeft = 900;
       },
       3,
       6000,
       900,
       {8, 4},
       {7000},
       {1, 8, 4}},
      {"a shape button, which leaves the set that one shape",
       [](TImageSet& set) {
         set.ForceShape(6);
         set.shapesQue = IntList({6});
       },
       6,
       6000,
       6000,
       {8, 4},
       {7000},
       {6}},
      {"leaving", [](TImageSet& set) { set.Deconstruct(); }, 1, 5000, 5000, {8, 4}, {6000, 7000}, {1, 8, 4}},
      {"ended", [](TImageSet& set) { set.expired = 1; }, 1, 5000, 5000, {8, 4}, {6000, 7000}, {1, 8, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadCoast()->LoadSet();
    c.viewer(*CurrentSet);
    const TSetProgress progress = TakeSetProgress(*CurrentSet);
    CurrentSet->DeactivateSet();
    CurrentSet.reset();
    SetList.Clear();

    const auto again = ReadCoast();
    EXPECT_EQ(ResumeSet(progress), again);
    EXPECT_EQ(CurrentSet, again);
    EXPECT_EQ(again->activeShape, c.shape);
    EXPECT_EQ(again->viewDuration, c.viewDuration);
    EXPECT_EQ(again->timeLeft, c.timeLeft);
    EXPECT_EQ(IntValues(again->stepShapes), c.toCome);
    EXPECT_EQ(IntValues(again->stepTimes), c.timesToCome);
    EXPECT_EQ(IntValues(again->shapesQue), c.shapes);
    EXPECT_EQ(ViewMode, c.shape);  // the camera follows the shape
    CurrentSet->DeactivateSet();
    CurrentSet.reset();
    SetList.Clear();
  }
}

// The shape stands at the angle it had turned to and the camera where it
// stood; a track's camera starts the track again, and a set that was leaving
// starts afresh.
TEST_F(SetProgressTest, TheSetReadAgainStandsAtItsAngleWithTheCameraWhereItStood) {
  struct Case {
    const char* what;
    std::function<void(TImageSet&)> viewer;
    bool turned;      // the shape at the angle it had
    bool cameraBack;  // the camera where it stood
  };
  const std::vector<Case> cases = {
      {"on a shape", [](TImageSet&) {}, true, true},
      {"on a track", [](TImageSet& set) { set.ForceShape(9); }, true, false},
      {"leaving", [](TImageSet& set) { set.Deconstruct(); }, false, false},
  };
  const auto place = [](const std::shared_ptr<TPivot>& pivot) {
    return std::vector<float>{EntityX(pivot, 0),     EntityY(pivot, 0),   EntityZ(pivot, 0),
                              EntityPitch(pivot, 0), EntityYaw(pivot, 0), EntityRoll(pivot, 0)};
  };
  const std::vector<float> turned = {0.0f, 0.0f, 0.0f, 10.0f, -120.0f, 5.0f};
  const std::vector<float> camera = {0.5f, 1.5f, -7.0f, 3.0f, 4.0f, 0.0f};
  const std::vector<float> look = {0.25f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadCoast()->LoadSet();
    c.viewer(*CurrentSet);
    RotateEntity(CurrentSet->anchorPivot, turned[3], turned[4], turned[5], 0);
    PositionEntity(CameraPivot, camera[0], camera[1], camera[2], 0);
    RotateEntity(CameraPivot, camera[3], camera[4], camera[5], 0);
    PositionEntity(LookPivot, look[0], look[1], look[2], 0);
    const TSetProgress progress = TakeSetProgress(*CurrentSet);
    CurrentSet->DeactivateSet();
    CurrentSet.reset();
    SetList.Clear();

    const auto again = ReadCoast();
    ASSERT_EQ(ResumeSet(progress), again);
    const auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
      for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 0.001f) return false;
      }
      return true;
    };
    EXPECT_EQ(near(place(again->anchorPivot), turned), c.turned);
    EXPECT_EQ(near(place(CameraPivot), camera), c.cameraBack);
    EXPECT_EQ(near(place(LookPivot), look), c.cameraBack);
    CurrentSet->DeactivateSet();
    CurrentSet.reset();
    SetList.Clear();
  }
}

TEST_F(SetProgressTest, ASetTheContentFileNoLongerHasIsNotLoaded) {
  ReadCoast()->LoadSet();
  const TSetProgress progress = TakeSetProgress(*CurrentSet);
  CurrentSet->DeactivateSet();
  CurrentSet.reset();
  SetList.Clear();
  EXPECT_EQ(ResumeSet(progress), nullptr);
  EXPECT_EQ(ResumeSet(TSetProgress{}), nullptr);
  EXPECT_EQ(CurrentSet, nullptr);
}

}  // namespace
