// On-screen items and HUD wheels without a display: fades and pickability,
// the item list's lookups and clean-up, the wheel's rim layout, the ring order
// kept through item swaps, sliding, and steering a target to the selection point.
#include "player/ui/osd_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/world.h"
#include "osd_item_support.h"
#include "player/ui/hud_wheel.h"
#include "support/engine_world.h"

namespace {

class OSDWorld : public ::testing::Test {
 protected:
  void SetUp() override { OSDRoot = CreatePivot(); }
  void TearDown() override {
    OSDList.Clear();
    OSDRoot = nullptr;
    FreeEveryEntity();
  }


  // A wheel with its sprite and anchor under OSDRoot and ids 1..count in its pool.
  static std::shared_ptr<TCircleHUDElement> Wheel(int32_t count) {
    auto wheel = std::make_shared<TCircleHUDElement>();
    wheel->anchor = CreatePivot(OSDRoot);
    wheel->sprite = CreateSprite(wheel->anchor);
    ScaleSprite(wheel->sprite, 0.33f, 0.33f);
    SpriteViewMode(wheel->sprite, 2);
    wheel->OSDItemPool = std::make_shared<TList<TOSDITem>>();
    for (int32_t id = 1; id <= count; ++id) wheel->OSDItemPool->AddLast(ListedItem(id));
    return wheel;
  }

  // Ids around the ring: the queue, then the rim items from the one next to
  // pass the swap point (the slot angle 0) while turning forward.
  static std::vector<int32_t> Ring(const TCircleHUDElement& wheel) {
    std::vector<int32_t> ids;
    for (const auto& item : *wheel.OSDItemPool) ids.push_back(item->id);
    const float roll = EntityRoll(wheel.sprite);
    const auto n = static_cast<int32_t>(wheel.visiblePool.size());
    std::vector<std::pair<float, int32_t>> rim;
    for (int32_t k = 0; k < n; ++k) {
      const float slot = 360.0f - static_cast<float>(k) * (360.0f / static_cast<float>(n));
      rim.emplace_back(std::fmod(roll + slot, 360.0f), wheel.visiblePool[static_cast<size_t>(k)]->id);
    }
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [angle, id] : rim) ids.push_back(id);
    return ids;
  }

  // The ring read as a cycle starting from id 1.
  static std::vector<int32_t> Rotated(std::vector<int32_t> ids) {
    const auto one = std::find(ids.begin(), ids.end(), 1);
    std::rotate(ids.begin(), one, ids.end());
    return ids;
  }
};

TEST_F(OSDWorld, FadeStopsAtItsEndsAndTurnsPickingOnAndOff) {
  struct Case {
    float alpha, change, step;
    float want_alpha, want_change;
    int want_pick;
  };
  for (const auto& c : std::vector<Case>{
           {0.0f, 0.05f, 1.0f, 0.05f, 0.05f, 0},     // fading in, still faint
           {0.2f, 0.05f, 1.0f, 0.25f, 0.05f, 3},     // clickable from 0.25
           {0.98f, 0.05f, 1.0f, 0.99f, 0.0f, 3},     // stops at 0.99
           {0.27f, -0.05f, 1.0f, 0.22f, -0.05f, 0},  // fading out: not clickable below 0.25
           {0.03f, -0.05f, 1.0f, 0.0f, 0.0f, 0},     // stops at 0
           {0.5f, 0.1f, 2.0f, 0.7f, 0.1f, 3},        // the step scales the change
       }) {
    const auto item = ListedItem(7);
    item->alpha = c.alpha;
    item->alphaChange = c.change;
    item->Update(c.step);
    EXPECT_NEAR(item->alpha, c.want_alpha, 1e-5) << c.alpha << " " << c.change;
    EXPECT_FLOAT_EQ(item->alphaChange, c.want_change) << c.alpha << " " << c.change;
    EXPECT_NEAR(item->sprite->brush->alpha, c.want_alpha, 1e-5);
    EXPECT_EQ(item->sprite->pick_mode, c.want_pick) << c.alpha << " " << c.change;
  }
}

TEST_F(OSDWorld, UpdateWithoutFadeLeavesTheSpriteUntouched) {
  const auto item = ListedItem(7);
  EntityAlpha(item->sprite, 0.3f);
  EntityPickMode(item->sprite, 3, 1);
  item->alpha = 0.8f;
  item->Update(1.0f);
  EXPECT_FLOAT_EQ(item->sprite->brush->alpha, 0.3f);
  EXPECT_EQ(item->sprite->pick_mode, 3);

  ResetOSDAlphas();
  EXPECT_FLOAT_EQ(item->alpha, 0.0f);
  EXPECT_FLOAT_EQ(item->sprite->brush->alpha, 0.3f);

  item->alpha = 0.6f;
  item->alphaChange = 0.1f;
  item->Hide();
  EXPECT_FLOAT_EQ(item->alpha, 0.0f);
  EXPECT_FLOAT_EQ(item->alphaChange, 0.0f);
  EXPECT_FLOAT_EQ(item->sprite->brush->alpha, 0.0f);
}

TEST_F(OSDWorld, HitBoxFollowsTheSpriteScale) {
  const auto item = ListedItem(7);
  ScaleSprite(item->sprite, 0.0375f, 0.02f);
  item->ResetHitBox();
  const auto& s = *item->sprite;
  EXPECT_FLOAT_EQ(s.box_x, -0.0375f);
  EXPECT_FLOAT_EQ(s.box_y, -0.02f);
  EXPECT_FLOAT_EQ(s.box_z, -0.01f);
  EXPECT_FLOAT_EQ(s.box_w, 0.075f);
  EXPECT_FLOAT_EQ(s.box_h, 0.04f);
  EXPECT_FLOAT_EQ(s.box_d, 0.01f);
}

TEST_F(OSDWorld, LookupFreeAndKill) {
  const auto first = ListedItem(500);
  const auto twin = ListedItem(500);
  ListedItem(300);
  EXPECT_EQ(GetOSDItem(500), first);
  EXPECT_EQ(GetOSDItem(999), nullptr);

  first->Free();
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(GetOSDItem(500), twin);
  EXPECT_FALSE(entity_list.Contains(first->sprite));

  // A sprite already freed with its parent is freed again harmlessly.
  FreeEntity(OSDRoot);
  KillOSD();
  EXPECT_TRUE(OSDList.IsEmpty());
  EXPECT_EQ(OSDRoot, nullptr);
  KillOSD();  // nothing left: no root to free
}

TEST_F(OSDWorld, PreparePoolPutsItemsOnTheRimAndQueuesTheRest) {
  const auto wheel = Wheel(12);
  wheel->PreparePool(10);
  EXPECT_FLOAT_EQ(wheel->itemSpaceDistance, 36.0f);
  ASSERT_EQ(wheel->visiblePool.size(), 10u);
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(wheel->visiblePool[static_cast<size_t>(k)]->id, k + 1);
  ASSERT_EQ(wheel->OSDItemPool->Count(), 2);
  EXPECT_EQ(wheel->OSDItemPool->First()->id, 11);
  EXPECT_EQ(wheel->OSDItemPool->Last()->id, 12);
  for (size_t k = 0; k < 10; ++k) {
    const auto& s = wheel->visiblePool[k]->sprite;
    EXPECT_EQ(GetParent(s), wheel->sprite);
    EXPECT_FLOAT_EQ(EntityRoll(s), 359.0f - static_cast<float>(k) * 36.0f);
    // On the rim: one wheel radius from the centre, just in front of the wheel.
    EXPECT_NEAR(std::hypot(EntityX(s), EntityY(s)), 0.33f, 1e-5);
    EXPECT_NEAR(EntityZ(s), -0.01f, 1e-6);
    EXPECT_EQ(s->hide, 0);
  }
  for (const auto& item : *wheel->OSDItemPool) EXPECT_NE(item->sprite->hide, 0);

  const auto few = Wheel(3);
  few->PreparePool(10);
  EXPECT_FLOAT_EQ(few->itemSpaceDistance, 70.0f);
  EXPECT_EQ(few->visiblePool.size(), 3u);
  EXPECT_TRUE(few->OSDItemPool->IsEmpty());

  const auto none = Wheel(0);
  none->PreparePool(10);
  EXPECT_TRUE(none->visiblePool.empty());
  none->Turn(50.0f);  // nothing to swap
}

TEST_F(OSDWorld, TurningSwapsItemsAndKeepsTheRingOrderBothWays) {
  const auto wheel = Wheel(14);
  wheel->PreparePool(10);
  const std::vector<int32_t> ring = Rotated(Ring(*wheel));
  int swaps = 0;
  for (int i = 0; i < 40; ++i) {
    const auto before = Ring(*wheel);
    wheel->Turn(13.0f);
    EXPECT_GE(EntityRoll(wheel->sprite), 360.0f);
    if (Ring(*wheel) != before) ++swaps;
    EXPECT_EQ(Rotated(Ring(*wheel)), ring);
  }
  EXPECT_GT(swaps, 10);
  for (int i = 0; i < 80; ++i) {
    wheel->Turn(-7.0f);
    EXPECT_EQ(Rotated(Ring(*wheel)), ring);
  }
  // Rim items are shown under the wheel sprite; queued ones hidden and detached.
  for (const auto& item : wheel->visiblePool) {
    EXPECT_EQ(GetParent(item->sprite), wheel->sprite);
    EXPECT_EQ(item->sprite->hide, 0);
    EXPECT_NEAR(std::hypot(EntityX(item->sprite), EntityY(item->sprite)), 0.33f, 1e-4);
  }
  for (const auto& item : *wheel->OSDItemPool) {
    if (GetParent(item->sprite) != wheel->sprite) {
      EXPECT_NE(item->sprite->hide, 0);
    }
  }
}

// A drag turns a wheel by as much as the mouse moved in one frame. Turned at
// once or in small steps, the wheel ends with the same icons in the same
// places, so the icon under the selection point is the one the ring brings.
TEST_F(OSDWorld, ALargeTurnEndsAsTheSameTurnInSmallSteps) {
  const auto at_once = Wheel(14);
  at_once->PreparePool(10);
  const auto stepwise = Wheel(14);
  stepwise->PreparePool(10);
  const std::vector<int32_t> ring = Rotated(Ring(*at_once));
  const auto ids = [](const std::vector<std::shared_ptr<TOSDITem>>& items) {
    std::vector<int32_t> result;
    for (const auto& item : items) result.push_back(item->id);
    return result;
  };
  for (const float angle : {100.0f, -250.0f, 725.0f, -1000.0f, 17.0f, 359.0f}) {
    SCOPED_TRACE(angle);
    at_once->Turn(angle);
    for (float left = angle; left != 0.0f;) {
      const float part = std::clamp(left, -7.0f, 7.0f);
      stepwise->Turn(part);
      left -= part;
    }
    EXPECT_EQ(ids(at_once->visiblePool), ids(stepwise->visiblePool));
    EXPECT_EQ(ids(at_once->OSDItemPool->ToArray()), ids(stepwise->OSDItemPool->ToArray()));
    EXPECT_EQ(Rotated(Ring(*at_once)), ring);
    const float roll = EntityRoll(at_once->sprite);
    EXPECT_GE(roll, 360.0f);
    EXPECT_LT(roll, 720.0f);
    EXPECT_NEAR(std::fmod(roll - EntityRoll(stepwise->sprite) + 720.0f, 360.0f), 0.0f, 1e-2f);
  }
}

TEST_F(OSDWorld, AFrameStepOfZeroMovesNothing) {
  const auto wheel = Wheel(0);
  wheel->spin = 10.0f;
  wheel->alphaChange = 0.5f;
  wheel->slideDistance = 0.3f;
  wheel->SlideOut();
  wheel->Update(0.0f);
  EXPECT_FLOAT_EQ(std::fmod(EntityRoll(wheel->sprite), 360.0f), 0.0f);
  EXPECT_FLOAT_EQ(wheel->spin, 10.0f);
  EXPECT_FLOAT_EQ(wheel->alpha, 0.0f);
  EXPECT_FLOAT_EQ(EntityY(wheel->anchor), 0.0f);
}

TEST_F(OSDWorld, SlidesMoveTheAnchorAndReverseMidway) {
  const auto wheel = Wheel(0);
  wheel->slideDistance = 0.3f;
  EXPECT_EQ(wheel->SlideIn(), 0);  // already in
  EXPECT_EQ(wheel->SlideOut(), 1);
  EXPECT_EQ(wheel->SlideOut(), 0);
  for (int i = 0; i < 400; ++i) wheel->Update(0.5f);
  EXPECT_NEAR(EntityY(wheel->anchor), 0.3f, 1e-3);

  EXPECT_EQ(wheel->SlideIn(), 1);
  for (int i = 0; i < 5; ++i) wheel->Update(0.5f);
  const float partway = EntityY(wheel->anchor);
  EXPECT_LT(partway, 0.3f);
  EXPECT_EQ(wheel->SlideOut(), 1);  // back out: only the part travelled
  for (int i = 0; i < 400; ++i) wheel->Update(0.5f);
  EXPECT_NEAR(EntityY(wheel->anchor), 0.3f, 1e-3);
}

TEST_F(OSDWorld, WheelFadeShowsHidesAndGatesPicking) {
  const auto wheel = Wheel(0);
  wheel->alphaChange = 0.5f;
  wheel->Update(0.5f);
  EXPECT_FLOAT_EQ(wheel->alpha, 0.25f);
  EXPECT_EQ(wheel->sprite->pick_mode, 3);
  wheel->Update(10.0f);  // steps above 0.5 count as 0.5
  EXPECT_FLOAT_EQ(wheel->alpha, 0.5f);
  wheel->alphaChange = -0.9f;
  wheel->Update(0.5f);
  EXPECT_FLOAT_EQ(wheel->alpha, 0.05f);
  EXPECT_EQ(wheel->sprite->pick_mode, 0);
  wheel->Update(0.5f);
  EXPECT_FLOAT_EQ(wheel->alpha, 0.0f);
  EXPECT_FLOAT_EQ(wheel->alphaChange, 0.0f);
  EXPECT_NE(wheel->sprite->hide, 0);
}

TEST_F(OSDWorld, TargetOnTheRimIsSteeredToTheSelectionPoint) {
  const auto wheel = Wheel(14);
  wheel->PreparePool(10);
  wheel->target = wheel->visiblePool[3];
  for (int i = 0; i < 3000 && wheel->target; ++i) wheel->Update(0.5f);
  ASSERT_EQ(wheel->target, nullptr);
  const auto slot = std::find(wheel->visiblePool.begin(), wheel->visiblePool.end(), GetOSDItem(4));
  ASSERT_NE(slot, wheel->visiblePool.end());
  const float k = static_cast<float>(slot - wheel->visiblePool.begin());
  const float angle = std::fmod(EntityRoll(wheel->sprite) + 360.0f - k * 36.0f, 360.0f);
  EXPECT_NEAR(angle, 180.0f, 0.06f);
}

TEST_F(OSDWorld, QueuedTargetIsBroughtRoundAndReached) {
  const auto wheel = Wheel(14);
  wheel->PreparePool(10);
  const auto queued = GetOSDItem(13);
  wheel->target = queued;
  for (int i = 0; i < 5000 && wheel->target; ++i) wheel->Update(0.5f);
  EXPECT_EQ(wheel->target, nullptr);
  EXPECT_NE(std::find(wheel->visiblePool.begin(), wheel->visiblePool.end(), queued), wheel->visiblePool.end());
}

TEST_F(OSDWorld, TargetExactlyAtTheSelectionPointIsReachedWithoutAPush) {
  const auto wheel = Wheel(14);
  wheel->PreparePool(10);
  wheel->target = wheel->visiblePool[0];
  RotateEntity(wheel->sprite, 0.0f, 0.0f, 540.0f);  // slot 0 at angle 180
  wheel->Update(0.5f);
  EXPECT_EQ(wheel->target, nullptr);
  EXPECT_FLOAT_EQ(wheel->spin, 0.0f);
}

TEST_F(OSDWorld, SpinIsCappedAndDecays) {
  const auto wheel = Wheel(0);
  wheel->spin = 100.0f;
  wheel->Update(0.5f);
  EXPECT_FLOAT_EQ(wheel->spin, 25.0f - 25.0f * 0.1f * 0.5f);
  EXPECT_FLOAT_EQ(EntityRoll(wheel->sprite), 360.0f + 12.5f);
}

TEST_F(OSDWorld, FreeingAWheelFreesItsItems) {
  const auto wheel = Wheel(12);
  wheel->PreparePool(10);
  ListedItem(300);
  wheel->Free();
  EXPECT_EQ(wheel->sprite, nullptr);
  EXPECT_EQ(wheel->anchor, nullptr);
  EXPECT_EQ(wheel->OSDItemPool, nullptr);
  EXPECT_TRUE(wheel->visiblePool.empty());
  ASSERT_EQ(OSDList.Count(), 1);
  EXPECT_EQ(OSDList.First()->id, 300);
  wheel->Update(0.5f);  // a freed wheel is left alone
}

}  // namespace
