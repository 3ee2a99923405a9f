// Elements without a display: motion toward the destination, countdown,
// background arrival, the element stack queries, freeing through the main
// thread, and the background fade list.
#include "player/pictures/element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/api.h"
#include "engine/world.h"
#include "player/app/shared_state.h"
#include "player/pictures/element_fades.h"

namespace {

// An element with an untextured sprite and a destination pivot, as init leaves
// a picture element (the texture needs a display).
std::shared_ptr<TElement> MakeElement(bool background = false) {
  auto e = std::make_shared<TElement>();
  e->sprite = CreateSprite();
  e->background = background;
  if (!background) e->destination = CreatePivot();
  e->vramsize = 64;
  ElementCount += 1;
  ElementBytes += 64;
  return e;
}

class Elements : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    ElementCount = 0;
    ElementBytes = 0.0;
    InitElementFades();
  }
  void TearDown() override {
    DrainElementFreeQueue();
    ClearWorld();
  }
};

}  // namespace

TEST_F(Elements, FliesToItsDestinationWithoutOvershootAndTurnsOnTheWay) {
  const auto e = MakeElement();
  PositionEntity(e->destination, 0, 0, 10);
  RotateEntity(e->destination, 0, 90, 0);
  e->UpdateStepValues(1);
  EXPECT_FLOAT_EQ(e->stepDistance, 10.0f);
  float last = 10.0f;
  for (int i = 0; i < 400 && EntityDistance(e->sprite, e->destination) > 0.001f; ++i) {
    e->Update(1.0f, 0);
    const float now = EntityDistance(e->sprite, e->destination);
    ASSERT_LE(now, last + 1e-4f);  // never moves away
    EXPECT_LE(e->lastMoveSpeed, 0.5f + 1e-6f);
    last = now;
  }
  EXPECT_LT(EntityDistance(e->sprite, e->destination), 0.1f);
  EXPECT_NEAR(EntityYaw(e->sprite), 90.0f, 2.0f);
  EXPECT_EQ(e->AtDestination(), 1);
}

TEST_F(Elements, AccelerationIsLimited) {
  const auto e = MakeElement();
  PositionEntity(e->destination, 0, 0, 100);
  e->UpdateStepValues(1);
  e->Update(1.0f, 0);
  EXPECT_FLOAT_EQ(e->lastMoveSpeed, 0.02f);  // 0 x 1.05 + 0.02
  e->Update(1.0f, 0);
  EXPECT_FLOAT_EQ(e->lastMoveSpeed, 0.02f * 1.05f + 0.02f);
}

TEST_F(Elements, MoveThatNeverRecordedItsLengthKeepsFiniteAngles) {
  const auto e = MakeElement();
  PositionEntity(e->destination, 0, 0, 0.05f);  // within 0.1: no move set up
  RotateEntity(e->destination, 0, 30, 0);
  e->UpdateStepValues(0);
  EXPECT_FLOAT_EQ(e->stepDistance, 0.0f);
  e->Update(1.0f, 0);
  EXPECT_TRUE(std::isfinite(EntityYaw(e->sprite)));
  EXPECT_NEAR(EntityYaw(e->sprite), 30.0f, 0.01f);
}

TEST_F(Elements, FollowCopiesTheDestinationBeforeEachStep) {
  const auto e = MakeElement();
  PositionEntity(e->destination, 3, 4, 5);
  e->Update(1.0f, 1);
  EXPECT_FLOAT_EQ(EntityX(e->sprite), 3.0f);
  EXPECT_FLOAT_EQ(EntityZ(e->sprite), 5.0f);
  PositionEntity(e->destination, -1, 0, 2);
  e->Update(1.0f, 1);
  EXPECT_FLOAT_EQ(EntityX(e->sprite), -1.0f);
}

TEST_F(Elements, CountdownRunsOnlyAtTheDestinationAndWithoutWorkers) {
  const auto e = MakeElement();
  e->changeTime = 100.0f;
  EXPECT_EQ(e->Update(1.0f, 0), 0);  // at its destination: 60 ms pass
  EXPECT_FLOAT_EQ(e->changeTime, 40.0f);
  ChildThreadCount = 1;  // a quality thread works: the countdown waits
  EXPECT_EQ(e->Update(1.0f, 0), 0);
  EXPECT_FLOAT_EQ(e->changeTime, 40.0f);
  PoolThreadCount = 1;  // pool loaders do not hold it up
  EXPECT_EQ(e->Update(1.0f, 0), 1);
  EXPECT_FLOAT_EQ(e->changeTime, 0.0f);
  EXPECT_EQ(e->Update(1.0f, 0), 0);  // 1 only in the call where it ran out

  PositionEntity(e->destination, 0, 0, 50);
  e->changeTime = 100.0f;
  e->Update(1.0f, 0);
  EXPECT_FLOAT_EQ(e->changeTime, 100.0f);  // still travelling
}

TEST_F(Elements, BackgroundArrivalFollowsItsFade) {
  const auto e = MakeElement(true);
  struct Case {
    float change, alpha;
    int32_t arrived;
  };
  const Case cases[] = {{0.0f, 0.5f, 1}, {0.025f, 0.5f, 0}, {0.025f, 0.99f, 1}, {-0.025f, 0.5f, 0}, {-0.025f, 0.0f, 1}};
  for (const Case& c : cases) {
    e->alphaChange = c.change;
    e->alpha = c.alpha;
    EXPECT_EQ(e->AtDestination(), c.arrived) << c.change << " " << c.alpha;
  }
  e->alpha = 0.98f;
  e->alphaChange = 0.025f;
  e->Update(1.0f, 0);
  EXPECT_EQ(e->alpha, 0.99f);  // clamped at the top
  EXPECT_EQ(e->AtDestination(), 1);
}

TEST_F(Elements, StackQueries) {
  const auto top = MakeElement();
  const auto child = MakeElement();
  const auto grandchild = MakeElement();
  top->childElement = child;
  child->parentElement = top;
  child->childElement = grandchild;
  grandchild->parentElement = child;
  EXPECT_EQ(top->ChildCount(), 2);
  EXPECT_EQ(grandchild->ParentCount(), 2);
  EXPECT_EQ(grandchild->TopParentElement(), top);
  EXPECT_EQ(top->StackContainsObject(child->sprite), child);
  EXPECT_EQ(top->StackContainsObject(CreatePivot()), nullptr);
  top->Free(1);
  EXPECT_FALSE(grandchild->sprite);
  EXPECT_EQ(ElementCount.load(), 0);
}

TEST_F(Elements, FreeOffTheMainThreadWaitsForTheMainThread) {
  const auto e = MakeElement();
  const int entities = entity_list.Count();
  std::thread([&] { e->Free(1); }).join();
  EXPECT_EQ(ElementCount.load(), 0);  // drops at once
  EXPECT_DOUBLE_EQ(ElementBytes.load(), 0.0);
  EXPECT_TRUE(e->sprite);  // the engine objects wait for the main thread
  EXPECT_EQ(entity_list.Count(), entities);
  FreeQueuedElements();
  EXPECT_FALSE(e->sprite);
  EXPECT_FALSE(e->destination);
  EXPECT_EQ(entity_list.Count(), entities - 2);
  e->Free(1);  // a second free does nothing more
  EXPECT_EQ(ElementCount.load(), 0);
}

TEST_F(Elements, FadeListCrossFadesOneBackgroundAfterAnother) {
  const auto a = MakeElement(true);
  const auto b = MakeElement(true);
  TList<TElement> list;
  list.AddLast(a);
  list.AddLast(b);
  FadeInNextBackground(list, 1);
  EXPECT_EQ(a->alpha, 0.99f);
  EXPECT_EQ(list.First(), b);  // rotated
  EXPECT_EQ(AllFadesIn(), 1);

  // The hold time runs out: a fades out and the caller brings in b.
  int frames = 0;
  while (UpdateFades(10.0f) == 0 && frames++ < 100) {
  }
  EXPECT_LT(a->alphaChange, 0.0f);
  FadeInNextBackground(list, 0);
  EXPECT_EQ(FadeList.Count(), 2);
  EXPECT_EQ(b->alpha, 0.0f);
  EXPECT_EQ(AllFadesIn(), 0);
  EXPECT_EQ(FadesWithin(list), 1);

  // A full fade list still rotates the list.
  FadeInNextBackground(list, 0);
  EXPECT_EQ(list.First(), b);
  EXPECT_EQ(FadeList.Count(), 2);

  for (int i = 0; i < 200 && FadeList.Count() == 2; ++i) UpdateFades(1.0f);
  EXPECT_EQ(FadeList.Count(), 1);
  EXPECT_EQ(FadeList.First(), b);
  EXPECT_EQ(a->alpha, 0.0f);

  DropFades(list);
  EXPECT_TRUE(FadeList.IsEmpty());
  EXPECT_EQ(b->alpha, 0.0f);
  EXPECT_EQ(UpdateFades(1.0f), 1);  // empty: bring in the next one
}

TEST_F(Elements, OnlyBackgroundAskedInAgainStaysOrFadesBackIn) {
  const auto a = MakeElement(true);
  TList<TElement> list;
  list.AddLast(a);
  FadeInNextBackground(list, 1);
  int frames = 0;
  while (UpdateFades(10.0f) == 0 && frames++ < 100) {
  }
  // The same element comes back in: still at full strength, it stays and its
  // hold time starts again; part-way out, it fades back in.
  FadeInNextBackground(list, 0);
  EXPECT_EQ(FadeList.Count(), 1);
  EXPECT_EQ(a->alphaChange, 0.0f);
  EXPECT_EQ(a->changeTime, 5000.0f);
  a->alpha = 0.5f;
  FadeInNextBackground(list, 0);
  EXPECT_EQ(a->alphaChange, 0.025f);

  TList<TElement> empty;
  FadeInNextBackground(empty, 0);
  EXPECT_EQ(FadeList.Count(), 1);
  SetFadeDirection(1);
  EXPECT_EQ(a->alphaChange, -0.025f);
  EXPECT_EQ(FadesWithin(empty), 0);
}

TEST_F(Elements, CopyDataFromPositionAppliesTheMatchingRecord) {
  const auto other = std::make_shared<TElement>();
  other->writePosition = 100;
  other->urlAddress = "http://other.example";
  const auto data = std::make_shared<TElement>();
  data->writePosition = 200;
  data->picturePath = "stream::200";
  data->urlAddress = "http://example.com";
  data->detailText = "About this picture";
  ElementDataList.Clear();
  ElementDataList.AddLast(nullptr);
  ElementDataList.AddLast(other);
  ElementDataList.AddLast(data);

  const auto e = MakeElement();
  EXPECT_EQ(e->CopyDataFromPosition(300), 0);
  EXPECT_EQ(e->CopyDataFromPosition(200), 1);
  EXPECT_EQ(e->urlAddress, "http://example.com");
  EXPECT_EQ(e->urlTitle, "http://example.com");  // no caption: the address stands in
  EXPECT_EQ(e->detailText, "About this picture");

  const auto by_path = MakeElement();
  by_path->picturePath = "stream::200";
  EXPECT_EQ(by_path->CopyDataFromPosition(-1), 1);
  EXPECT_EQ(by_path->detailText, "About this picture");
  ElementDataList.Clear();
}
