// Entity settings: material, pick and collision settings with their list
// membership, the read-out of collisions, and the animation control.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/api.h"
#include "test_entity.h"

using EntitySettings = EngineWorld;

// 128 becomes 128/255 ≈ 0.50196, and an alpha of 1.5 is kept unclamped.
TEST_F(EntitySettings, Material) {
  auto e = TTestEntity::Create();
  auto t = std::make_shared<TTexture>();
  t->no_frames = 3;
  EntityColor(e, 255, 128, 0);
  EntityAlpha(e, 1.5f);
  EntityShininess(e, 0.25f);
  EntityBlend(e, 3);
  EntityFX(e, 17);
  EXPECT_EQ(e->brush->red, 1.0f);
  EXPECT_NEAR(e->brush->green, 0.50196f, 1e-6);
  EXPECT_EQ(e->brush->blue, 0.0f);
  EXPECT_EQ(e->brush->alpha, 1.5f);
  EXPECT_EQ(e->brush->shine, 0.25f);
  EXPECT_EQ(e->brush->blend, 3);
  EXPECT_EQ(e->brush->fx, 17);

  // Fields are the frame, the slot, the expected tex_frame and the expected no_texs, for a texture
  // with 3 frames.
  struct Case {
    int frame, index, want_frame, want_no_texs;
  };
  // Frame 5 clamps to the last frame, 2, and -1 clamps to 0. Slot 3 raises no_texs to 4, and a
  // later slot 1 leaves it at 4.
  for (const Case& c : {Case{5, 0, 2, 1}, Case{-1, 0, 0, 1}, Case{1, 3, 1, 4}, Case{0, 1, 0, 4}}) {
    e->EntityTexture(t, c.frame, c.index);
    EXPECT_EQ(e->brush->tex_frame, c.want_frame);
    EXPECT_EQ(e->brush->no_texs, c.want_no_texs);
    EXPECT_EQ(e->brush->tex[c.index], t);
  }

  // Painting copies the values into the entity's own brush, but not the frame.
  auto b = CreateBrush(0, 255, 0);
  b->name = "green";
  b->tex_frame = 9;
  b->tex[7] = t;
  const auto own = e->brush;
  // PaintEntity keeps the entity's own brush object. b's empty slot 3 clears the texture the cases
  // put there, so all slots are copied.
  e->PaintEntity(b);
  EXPECT_EQ(e->brush, own);
  EXPECT_EQ(own->green, 1.0f);
  EXPECT_EQ(own->alpha, 1.0f);
  EXPECT_EQ(own->name, "green");
  EXPECT_EQ(own->tex[7], t);
  EXPECT_EQ(own->tex[3], nullptr);
  EXPECT_EQ(own->tex_frame, 0);

  // GetEntityBrush hands out a separate copy, so freeing it leaves the entity's brush untouched.
  const auto copy = GetEntityBrush(e);
  EXPECT_NE(copy, own);
  EXPECT_EQ(TBrush::CompareBrushes(copy, own), 1);
  FreeBrush(copy);
  EXPECT_EQ(own->green, 1.0f);

  EntityAutoFade(e, 10, 20);
  EXPECT_EQ(e->auto_fade, 1);
  EXPECT_EQ(e->fade_far, 20.0f);
  // The cull radius is stored negated, -4, yet BoundingSphereNew reports r = 4 centred on the
  // entity's position.
  MeshCullRadius(e, 4);
  EXPECT_EQ(e->cull_radius, -4.0f);
  float x, y, z, r;
  PositionEntity(e, 1, 2, 3);
  e->BoundingSphereNew(x, y, z, r);
  EXPECT_EQ(z, 3.0f);
  EXPECT_EQ(r, 4.0f);
  EntityOrder(e, -2);
  EXPECT_EQ(e->order, -2);
  EXPECT_EQ(entity_list.First(), e);  // the render pass sorts; the list place stays
}

TEST_F(EntitySettings, PickModeMembership) {
  auto e = TTestEntity::Create();
  // A single radius sets both x and y, and a second argument replaces y only.
  EntityRadius(e, 2);
  EXPECT_EQ(e->radius_x, 2.0f);
  EXPECT_EQ(e->radius_y, 2.0f);
  EntityRadius(e, 2, 3);
  EXPECT_EQ(e->radius_y, 3.0f);
  EntityBox(e, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(e->box_d, 6.0f);

  // Repeated nonzero modes keep one list entry, and mode 0 removes it. The obscurer flag from the
  // last call, 1, stays set.
  EntityPickMode(e, 3, 1);
  EntityPickMode(e, 3, 1);
  EntityPickMode(e, 1, 0);
  EXPECT_EQ(pick_list.Count(), 1);
  EntityPickMode(e, 0, 1);
  EXPECT_EQ(pick_list.Count(), 0);
  EXPECT_EQ(e->obscurer, 1);
  EntityPickMode(e, 2);
  // Freeing an entity that has a pick mode takes it off the pick list.
  FreeEntity(e);
  EXPECT_EQ(pick_list.Count(), 0);
}

TEST_F(EntitySettings, CollisionTypeMembership) {
  auto e = TTestEntity::Create();
  auto child = TTestEntity::Create(e);
  PositionEntity(e, 1, 2, 3);
  // Setting a type also sets the old position to the current one, here z 3. Without the third
  // argument the child keeps type 0.
  EntityType(e, 5);
  EXPECT_EQ(GetEntityType(e), 5);
  EXPECT_TRUE(collision_type_lists[5]->Contains(e));
  EXPECT_EQ(e->old_z, 3.0f);
  EXPECT_EQ(GetEntityType(child), 0);

  // A change of type moves the entity to the new type's list.
  EntityType(e, 7, 1);
  EXPECT_FALSE(collision_type_lists[5]->Contains(e));
  EXPECT_EQ(collision_type_lists[7]->Count(), 2);
  // Setting the same type again adds no second entry.
  EntityType(e, 7);
  EXPECT_EQ(collision_type_lists[7]->Count(), 2);

  EntityType(e, 0);
  EXPECT_FALSE(collision_type_lists[7]->Contains(e));
  // Type 0 removes only the entity itself; the child keeps type 7.
  EXPECT_TRUE(collision_type_lists[7]->Contains(child));

  // Freed entities are unreachable from every type list.
  EntityType(e, 5);
  // Freeing the parent also removes the child that was still in list 7.
  FreeEntity(e);
  EXPECT_EQ(collision_type_lists[5]->Count(), 0);
  EXPECT_EQ(collision_type_lists[7]->Count(), 0);
}

// The impact is built by hand, so only the read-outs are tested. They are numbered from 1, and any
// index outside 1..no_collisions gives 0 or null.
TEST_F(EntitySettings, CollisionResults) {
  auto mover = TTestEntity::Create();
  auto wall = TTestEntity::Create();
  auto floor = TTestEntity::Create();
  EntityType(mover, 1);
  EntityType(wall, 2);
  EntityType(floor, 3);
  TCollisionImpact hit;
  hit.x = 1.5f;
  hit.ny = 1.0f;
  hit.time = 0.25f;
  hit.ent = wall;
  hit.tri = 7;
  mover->collision.push_back(hit);
  mover->no_collisions = 1;

  EXPECT_EQ(CountCollisions(mover), 1);
  EXPECT_EQ(CollisionX(mover, 1), 1.5f);
  EXPECT_EQ(CollisionNY(mover, 1), 1.0f);
  EXPECT_EQ(CollisionTime(mover, 1), 0.25f);
  EXPECT_EQ(CollisionEntity(mover, 1), wall);
  EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
  EXPECT_EQ(CollisionTriangle(mover, 1), 7);
  for (int outside : {0, 2, -1}) {
    EXPECT_EQ(CollisionX(mover, outside), 0.0f);
    EXPECT_EQ(CollisionEntity(mover, outside), nullptr);
    EXPECT_EQ(CollisionTriangle(mover, outside), 0);
  }

  // From the mover's own list, and from the other side through the type lists.
  EXPECT_EQ(EntityCollided(mover, 2), wall);
  EXPECT_EQ(EntityCollided(mover, 3), nullptr);
  // The wall finds the mover by scanning the impacts of type-1 entities.
  EXPECT_EQ(EntityCollided(wall, 1), mover);
  EXPECT_EQ(EntityCollided(floor, 1), nullptr);
  EXPECT_EQ(EntityCollided(wall, 42), nullptr);  // no entity ever had type 42

  // ResetEntity drops all impacts and makes the current position the old one.
  PositionEntity(mover, 4, 5, 6);
  ResetEntity(mover);
  EXPECT_EQ(CountCollisions(mover), 0);
  EXPECT_TRUE(mover->collision.empty());
  EXPECT_EQ(mover->old_x, 4.0f);
  EXPECT_EQ(mover->old_z, 6.0f);
}

namespace {
// Records the frame the entity is posed at.
class TPosedEntity : public TTestEntity {
 public:
  // -1 marks an entity that has not been posed yet.
  float posed = -1.0f;
  int posed_first = 0, posed_last = 0;

 protected:
  void AnimatePose(float t, int first, int last) override {
    posed = t;
    posed_first = first;
    posed_last = last;
  }
};
}  // namespace

TEST_F(EntitySettings, AnimationSequencesAndState) {
  auto e = TTestEntity::Create();
  // Sequence numbers are handed out from 1. The third argument takes frames relative to that
  // sequence, so 0..5 of sequence 1 become frames 10..15.
  EXPECT_EQ(ExtractAnimSeq(e, 10, 20), 1);
  EXPECT_EQ(e->anim_seqs_first[1], 10);
  EXPECT_EQ(e->anim_seqs_last[1], 20);
  EXPECT_EQ(ExtractAnimSeq(e, 0, 5, 1), 2);
  EXPECT_EQ(e->anim_seqs_first[2], 10);
  EXPECT_EQ(e->anim_seqs_last[2], 15);

  // Animate starts at the sequence's first frame, 10. AnimTime reports frames past first, 0 here,
  // and AnimLength is 20 - 10 = 10.
  Animate(e, 1, 0.5f, 1);
  EXPECT_EQ(e->anim_time, 10.0f);
  EXPECT_EQ(Animating(e), 1);
  EXPECT_EQ(AnimSeq(e), 1);
  EXPECT_EQ(AnimLength(e), 10);
  EXPECT_EQ(AnimTime(e), 0.0f);
  Animate(e, 2, 1.0f, 2, 4);
  EXPECT_EQ(e->anim_time, 0.0f);  // a transition counts from 0
  EXPECT_EQ(AnimTime(e), 0.0f);
  // Mode 0 stops the animation.
  Animate(e, 0, 1.0f, 0);
  EXPECT_EQ(Animating(e), 0);
  EXPECT_EQ(AnimTime(e), 0.0f);
}

TEST_F(EntitySettings, SetAnimTimeWrapsIntoTheSequence) {
  auto e = std::make_shared<TPosedEntity>();
  e->ExtractAnimSeq(10, 20);
  struct Case {
    float time, frame;
  };
  // Time is added to first, then wrapped by the length 10: 25 gives 35 → 25 → 15, and -3 gives 7 →
  // 17. Exactly 10 stays at last, 20, while non-finite times land on first.
  const float inf = std::numeric_limits<float>::infinity();
  // From above a whole number of lengths past lands on last, from below on first.
  const Case cases[] = {{25, 15},           {-3, 17},    {4, 14},      {10, 20},  {0, 10},    {-10, 10},
                        {20.5f, 10.5f},     {1e30f, 20}, {-1e30f, 10}, {inf, 10}, {-inf, 10}, {std::nanf(""), 10},
                        {1048576.5f, 16.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Each call poses the entity at once over the whole sequence, 10..20, sets anim_mode to -1 and
    // clears anim_update.
    SetAnimTime(e, c.time, 1);
    EXPECT_EQ(e->anim_time, c.frame);
    EXPECT_EQ(e->posed, c.frame);
    EXPECT_EQ(e->posed_first, 10);
    EXPECT_EQ(e->posed_last, 20);
    EXPECT_EQ(e->anim_mode, -1);
    EXPECT_EQ(e->anim_update, 0);
  }
  SetAnimTime(e, 25, 1);
  // AnimTime is the frame minus first: 15 - 10 = 5.
  EXPECT_EQ(AnimTime(e), 5.0f);
  SetAnimTime(e, 4, 1);
  EXPECT_EQ(AnimTime(e), 4.0f);
}

TEST(AnimFrame, ClosedFormMatchesRepeatedSteps) {
  // Where repeated float steps end, the closed form lands on the same frame.
  for (int first : {0, 3, 10}) {
    for (int length : {1, 7, 10}) {
      const int last = first + length;
      // i × 0.37 covers about -1480..1480, many lengths either side of the sequence.
      for (int i = -4000; i <= 4000; ++i) {
        const float time = static_cast<float>(i) * 0.37f;
        float t = time + static_cast<float>(first);
        while (t > static_cast<float>(last)) t -= static_cast<float>(length);
        while (t < static_cast<float>(first)) t += static_cast<float>(length);
        // Exact equality is needed: the closed form must end on the same float that the repeated
        // subtraction does.
        ASSERT_EQ(WrapAnimFrame(time, first, last), t) << time << " in " << first << ".." << last;
      }
    }
  }
  // An empty sequence leaves the frame alone.
  EXPECT_EQ(WrapAnimFrame(25.0f, 10, 10), 35.0f);
}
