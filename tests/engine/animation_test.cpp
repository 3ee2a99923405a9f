// Bone animation on hand-built meshes: key interpolation and wrapping, blends
// toward a sequence, skinning with weighted bones, weights, bone copies and
// the animation step of the world update.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/bone.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/surface.h"
#include "engine/world_update.h"
#include "tests/engine/test_entity.h"

namespace {

class Animation : public EngineWorld {
 protected:
  std::shared_ptr<TMesh> mesh;

  void SetUp() override {
    mesh = TMesh::CreateMesh();
    mesh->anim = 1;
  }

  std::shared_ptr<TBone> AddBone(const std::shared_ptr<TEntity>& parent, int frames) {
    auto b = std::make_shared<TBone>();
    b->AddParent(parent);
    b->EntityListAdd(entity_list);
    b->n_qw = 1.0f;
    b->keys = std::make_shared<TAnimationKeys>();
    b->keys->frames = frames;
    mesh->bones.push_back(b);
    mesh->no_bones += 1;
    return b;
  }

  static void PositionKey(TBone& b, int k, float x, float y, float z) { b.keys->AddPosition(k, x, y, z); }
  static void ScaleKey(TBone& b, int k, float x, float y, float z) { b.keys->AddScale(k, x, y, z); }
  static void RotationKey(TBone& b, int k, float w, float x, float y, float z) {
    b.keys->AddRotation(k, w, x, y, z);
  }
};

TEST_F(Animation, PositionKeysInterpolateWrapAndClamp) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> keys;
    float time;
    float x;
  };
  const Case cases[] = {
      {"a quarter of the way from 0 to 10", {{0, 0.0f}, {10, 8.0f}}, 2.5f, 2.0f},
      {"exactly on the last key", {{0, 0.0f}, {10, 8.0f}}, 10.0f, 8.0f},
      {"clamped to the last frame", {{0, 0.0f}, {10, 8.0f}}, 12.0f, 8.0f},
      {"a lone key found both ways", {{5, 3.0f}}, 7.0f, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mesh->bones.clear();
    auto b = AddBone(mesh, 10);
    for (const auto& [k, x] : c.keys) PositionKey(*b, k, x, 1.0f, 0.0f);
    TAnimation::AnimateMesh(*mesh, c.time, 0, 10);
    EXPECT_FLOAT_EQ(b->kx, c.x);
    EXPECT_FLOAT_EQ(b->ky, 1.0f);
    EXPECT_FLOAT_EQ(b->mat.grid[3][0], c.x);
    EXPECT_FLOAT_EQ(b->px, c.x);
    EXPECT_EQ(mesh->anim_render, 1);
  }
}

// Keys at frames 1 and 8 of 0..10. Before the first key the first one holds
// and after the last the last one, unless the entity loops: then the pose
// runs on from the last key to the first across the seam (frame 10 is frame 0
// again), 3 frames here.
TEST_F(Animation, OutsideItsKeysABoneHoldsThemOrLoopsAcrossTheSeam) {
  struct Case {
    int mode;
    float time;
    float x;
  };
  const Case cases[] = {
      {0, 0.0f, 2.0f},  {0, 0.5f, 2.0f}, {0, 4.5f, 5.0f}, {0, 9.0f, 8.0f}, {0, 10.0f, 8.0f},
      {3, 0.0f, 2.0f},  {3, 9.0f, 8.0f}, {2, 9.0f, 8.0f}, {1, 4.5f, 5.0f}, {1, 9.0f, 6.0f},
      {1, 10.0f, 4.0f}, {1, 0.0f, 4.0f}, {1, 0.5f, 3.0f}, {1, 1.0f, 2.0f},
  };
  auto b = AddBone(mesh, 10);
  PositionKey(*b, 1, 2.0f, 0.0f, 0.0f);
  PositionKey(*b, 8, 8.0f, 0.0f, 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", time " << c.time);
    mesh->anim_mode = c.mode;
    TAnimation::AnimateMesh(*mesh, c.time, 0, 10);
    EXPECT_FLOAT_EQ(b->kx, c.x);
  }
}

TEST_F(Animation, BoneWithoutKeysTakesItsRestPose) {
  auto b = AddBone(mesh, 10);
  b->n_px = 4.0f;
  b->n_pz = -2.0f;
  TAnimation::AnimateMesh(*mesh, 3.0f, 0, 10);
  EXPECT_FLOAT_EQ(b->kx, 4.0f);
  EXPECT_FLOAT_EQ(b->kz, -2.0f);
  EXPECT_FLOAT_EQ(b->kqw, -1.0f);  // in the sense of the rest matrix: w and z negated
}

TEST_F(Animation, RotationKeysSlerpAndChildBonesChain) {
  auto b1 = AddBone(mesh, 10);
  auto b2 = AddBone(b1, 10);
  // b1 turns a quarter about y between frames 0 and 10; b2 sits 2 along x on it.
  const float h = std::sqrt(0.5f);
  RotationKey(*b1, 0, 1.0f, 0.0f, 0.0f, 0.0f);
  RotationKey(*b1, 10, h, 0.0f, h, 0.0f);
  PositionKey(*b2, 0, 2.0f, 0.0f, 0.0f);
  RotationKey(*b2, 0, 1.0f, 0.0f, 0.0f, 0.0f);
  mesh->PositionEntity(0.0f, 5.0f, 0.0f);
  TAnimation::AnimateMesh(*mesh, 10.0f, 0, 10);
  // Turned a quarter, b2's offset along x swings onto the z axis.
  EXPECT_NEAR(std::fabs(b2->mat2.grid[3][2]), 2.0f, 1e-5f);
  EXPECT_NEAR(b2->mat2.grid[3][0], 0.0f, 1e-5f);
  // mat carries the mesh's own placement, mat2 does not.
  EXPECT_NEAR(b2->mat.grid[3][1], 5.0f, 1e-5f);
  EXPECT_NEAR(b2->mat2.grid[3][1], 0.0f, 1e-5f);
  TAnimation::AnimateMesh(*mesh, 5.0f, 0, 10);
  EXPECT_NEAR(std::fabs(b2->mat2.grid[3][0]), 2.0f * std::cos(0.25f * 3.14159265f), 1e-4f);
}

TEST_F(Animation, BlendMovesFromTheLastPoseTowardTheFirstKeys) {
  auto b = AddBone(mesh, 20);
  PositionKey(*b, 0, 2.0f, 0.0f, 0.0f);
  PositionKey(*b, 15, 10.0f, 4.0f, 0.0f);
  ScaleKey(*b, 0, 1.0f, 1.0f, 1.0f);
  ScaleKey(*b, 16, 3.0f, 1.0f, 1.0f);
  TAnimation::AnimateMesh(*mesh, 0.0f, 0, 0);
  ASSERT_FLOAT_EQ(b->kx, 2.0f);
  struct Step {
    float factor, x, scale_x;
  };
  const Step steps[] = {{0.0f, 2.0f, 1.0f}, {0.5f, 6.0f, 2.0f}, {1.0f, 10.0f, 3.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.factor);
    TAnimation::AnimateMesh2(*mesh, s.factor, 12, 20);
    EXPECT_FLOAT_EQ(b->mat.grid[3][0], s.x);
    EXPECT_FLOAT_EQ(b->mat.grid[0][0], s.scale_x);
    EXPECT_FLOAT_EQ(b->kx, 2.0f) << "the blend leaves the held pose alone";
    EXPECT_FLOAT_EQ(b->ksx, 1.0f);
  }
}

TEST_F(Animation, VerticesAreSkinnedByWeightedBones) {
  auto b1 = AddBone(mesh, 0);
  auto b2 = AddBone(mesh, 0);
  PositionKey(*b1, 0, 1.0f, 0.0f, 0.0f);
  PositionKey(*b2, 0, 0.0f, 2.0f, 0.0f);
  auto rest = mesh->CreateSurface();
  rest->AddVertex(1.0f, 1.0f, -1.0f);
  rest->AddVertex(7.0f, 7.0f, -7.0f);
  auto anim = rest->Copy();
  anim->vert_bone1_no = {2, 0};
  anim->vert_weight1 = {0.6f, 0.0f};
  anim->vert_bone2_no = {1, 0};
  anim->vert_weight2 = {0.4f, 0.0f};
  anim->vert_bone3_no = {0, 0};
  anim->vert_weight3 = {0.0f, 0.0f};
  anim->vert_bone4_no = {0, 0};
  anim->vert_weight4 = {0.0f, 0.0f};
  anim->vert_coords[3] = 9.0f;  // the unboned vertex keeps what it holds
  anim->reset_vbo = 0;
  mesh->anim_surf_list.push_back(anim);
  TAnimation::AnimateMesh(*mesh, 0.0f, 0, 0);
  // Stored z is negated: the rest vertex is (1, 1, 1) in the surface's arrays.
  const float rz = rest->vert_coords[2];
  EXPECT_FLOAT_EQ(anim->vert_coords[0], 0.6f * 1.0f + 0.4f * 2.0f);
  EXPECT_FLOAT_EQ(anim->vert_coords[1], 0.6f * 3.0f + 0.4f * 1.0f);
  EXPECT_FLOAT_EQ(anim->vert_coords[2], rz);
  EXPECT_FLOAT_EQ(anim->vert_coords[3], 9.0f);
  EXPECT_NE(anim->reset_vbo & 1, 0);
}

TEST_F(Animation, BadBoneNumbersAndFrameRangesAreSkippedNotRead) {
  auto b = AddBone(mesh, 10);
  PositionKey(*b, 10, 3.0f, 0.0f, 0.0f);
  auto rest = mesh->CreateSurface();
  rest->AddVertex(1.0f, 1.0f, 1.0f);
  auto anim = rest->Copy();
  anim->vert_bone1_no = {7};
  anim->vert_weight1 = {1.0f};
  mesh->anim_surf_list.push_back(anim);
  const float before = anim->vert_coords[0];
  // Frames 0..40 reach past the bone's ten frames: only frame 10 counts.
  TAnimation::AnimateMesh(*mesh, 30.0f, 0, 40);
  EXPECT_FLOAT_EQ(b->kx, 3.0f);
  TAnimation::AnimateMesh(*mesh, 3.0f, -5, 40);
  EXPECT_FLOAT_EQ(b->kx, 3.0f);
  EXPECT_FLOAT_EQ(anim->vert_coords[0], before);
}

TEST_F(Animation, NotAnAnimatedMeshIsLeftAlone) {
  auto b = AddBone(mesh, 10);
  PositionKey(*b, 0, 3.0f, 0.0f, 0.0f);
  mesh->anim = 0;
  TAnimation::AnimateMesh(*mesh, 0.0f, 0, 10);
  TAnimation::AnimateMesh2(*mesh, 1.0f, 0, 10);
  EXPECT_EQ(mesh->anim_render, 0);
  EXPECT_FLOAT_EQ(b->kx, 0.0f);
  auto pivot = TTestEntity::Create();
  EXPECT_EQ(TAnimation::AnimateMesh(*pivot, 0.0f, 0, 10), 0);
}

TEST_F(Animation, NormaliseWeightsRescalesOnlySumsOffOne) {
  auto s = std::make_shared<TSurface>();
  s->no_verts = 3;
  s->vert_weight1 = {0.5f, 0.6f, 0.0f};
  s->vert_weight2 = {0.3f, 0.405f, 0.0f};
  s->vert_weight3 = {0.0f, 0.0f, 0.0f};
  s->vert_weight4 = {0.0f, 0.0f, 0.0f};
  mesh->anim_surf_list.push_back(s);
  TAnimation::NormaliseWeights(*mesh);
  EXPECT_FLOAT_EQ(s->vert_weight1[0], 0.625f);
  EXPECT_FLOAT_EQ(s->vert_weight2[0], 0.375f);
  EXPECT_FLOAT_EQ(s->vert_weight1[1], 0.6f);
  EXPECT_FLOAT_EQ(s->vert_weight2[1], 0.405f);
  EXPECT_FLOAT_EQ(s->vert_weight1[2], 0.0f);
}

TEST_F(Animation, BoneCopyIsShownWithOwnKeysAndFreeTakesChildren) {
  auto b = AddBone(mesh, 4);
  auto child = AddBone(b, 4);
  b->NameEntity("hip");
  b->order = 3;
  b->hide = 1;
  PositionKey(*b, 2, 1.0f, 0.0f, 0.0f);
  auto copy = std::dynamic_pointer_cast<TBone>(b->CopyEntity(nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->hide, 0);
  EXPECT_EQ(copy->EntityName(), "hip");
  EXPECT_EQ(copy->order, 3);
  EXPECT_EQ(copy->CountChildren(), 1);
  copy->keys->AddPosition(2, 9.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(b->keys->position.At(2)->x, 1.0f);
  b->FreeEntity();
  EXPECT_EQ(b->keys, nullptr);
  EXPECT_EQ(child->keys, nullptr);
  EXPECT_EQ(mesh->CountChildren(), 0);
}

// A file may hold a bone's keys in many small chunks, each making room for
// its own keys first: the room must still grow by doubling, or every chunk
// moves all the keys before it and a long file loads in quadratic time.
TEST(AnimationKeys, RoomMadeChunkByChunkGrowsByDoubling) {
  TAnimationKeys keys;
  keys.frames = 100000;
  const TVectorKey* at = nullptr;
  int moves = 0;
  for (int32_t frame = 0; frame < 10000; ++frame) {
    keys.Reserve(TAnimationKeys::kPosition, 1);
    keys.AddPosition(frame, 1.0f, 2.0f, 3.0f);
    if (&keys.position[0] != at) ++moves;
    at = &keys.position[0];
  }
  EXPECT_LE(moves, 2 * 14) << "10,000 keys: about log2 of that many moves";
}

TEST_F(Animation, MeshCopyCollectsItsCopiedBonesDepthFirst) {
  auto hip = AddBone(mesh, 0);
  auto knee = AddBone(hip, 0);
  auto arm = AddBone(mesh, 0);
  hip->NameEntity("hip");
  knee->NameEntity("knee");
  arm->NameEntity("arm");
  auto copy = std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->no_bones, 3);
  ASSERT_EQ(copy->bones.size(), 3u);
  EXPECT_EQ(copy->bones[0]->EntityName(), "hip");
  EXPECT_EQ(copy->bones[1]->EntityName(), "knee");
  EXPECT_EQ(copy->bones[2]->EntityName(), "arm");
  EXPECT_NE(copy->bones[0], hip);
}

TEST_F(Animation, WorldUpdatePosesThenStepsTheTime) {
  auto b = AddBone(mesh, 10);
  PositionKey(*b, 0, 0.0f, 0.0f, 0.0f);
  PositionKey(*b, 10, 10.0f, 0.0f, 0.0f);
  mesh->anim_seqs_first = {0};
  mesh->anim_seqs_last = {10};
  mesh->anim_update = 1;
  struct Case {
    int mode;
    float start;
    int dir;
    float time_after;
    int mode_after;
    int dir_after;
  };
  const Case cases[] = {
      {1, 9.5f, 1, 1.5f, 1, 1},    // loop wraps past the end
      {2, 9.5f, 1, 7.5f, 2, -1},   // ping-pong turns in the same update
      {3, 9.5f, 1, 10.0f, 0, 1},   // one shot stops on the last frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    mesh->anim_mode = c.mode;
    mesh->anim_time = c.start;
    mesh->anim_dir = c.dir;
    mesh->anim_speed = 2.0f;
    TGlobal::UpdateWorld(1.0f);
    EXPECT_FLOAT_EQ(b->kx, c.start) << "the pose shows the time before the step";
    EXPECT_FLOAT_EQ(mesh->anim_time, c.time_after);
    EXPECT_EQ(mesh->anim_mode, c.mode_after);
    EXPECT_EQ(mesh->anim_dir, c.dir_after);
  }
  TGlobal::UpdateWorld(1.0f);  // the stopped one shot turns its updates off
  EXPECT_EQ(mesh->anim_update, 0);
}

TEST_F(Animation, TransitionBlendsInStepsThenStartsTheSequence) {
  auto b = AddBone(mesh, 10);
  PositionKey(*b, 4, 8.0f, 0.0f, 0.0f);
  mesh->anim_seqs_first = {4};
  mesh->anim_seqs_last = {10};
  mesh->anim_update = 1;
  mesh->anim_mode = 1;
  mesh->anim_time = 0.0f;
  mesh->anim_trans = 3;
  TGlobal::UpdateWorld(1.0f);  // trans 2: t = 0.5
  EXPECT_FLOAT_EQ(b->mat.grid[3][0], 4.0f);
  TGlobal::UpdateWorld(1.0f);  // trans 1: t = 1, then the sequence's first frame
  EXPECT_FLOAT_EQ(b->mat.grid[3][0], 8.0f);
  EXPECT_FLOAT_EQ(mesh->anim_time, 4.0f);
  TGlobal::UpdateWorld(1.0f);  // trans 0: normal posing resumes
  EXPECT_EQ(mesh->anim_trans, 0);
  EXPECT_FLOAT_EQ(b->kx, 8.0f);
}

// A transition of one update blends nothing: it starts the sequence on its
// first frame at once.
TEST_F(Animation, TransitionOfOneStartsTheSequenceOnItsFirstFrame) {
  auto b = AddBone(mesh, 20);
  PositionKey(*b, 10, 5.0f, 0.0f, 0.0f);
  PositionKey(*b, 20, 15.0f, 0.0f, 0.0f);
  mesh->anim_seqs_first = {0};
  mesh->anim_seqs_last = {20};
  const int seq = mesh->ExtractAnimSeq(10, 20, 0);
  mesh->Animate(1, 1.0f, seq, 1);
  TGlobal::UpdateWorld(1.0f);
  EXPECT_FLOAT_EQ(b->kx, 5.0f);
  EXPECT_EQ(mesh->anim_trans, 0);
  EXPECT_FLOAT_EQ(mesh->AnimTime(), 1.0f);
  TGlobal::UpdateWorld(1.0f);
  EXPECT_FLOAT_EQ(b->kx, 6.0f);
}

}  // namespace
