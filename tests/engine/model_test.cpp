// The model loader on files written byte by byte: versions, triangle runs and
// their trimmed vertex spans, vertex values, the node tree, brushes, bone
// weights and keys, skinned animation, collapsing into one mesh, appended
// sequences and damaged files.
#include "engine/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "b3d_writer.h"
#include "engine/api.h"
#include "engine/bone.h"
#include "engine/debug_log.h"
#include "platform/core/stream.h"
#include "support/temp_folder.h"
#include "test_entity.h"

namespace {

class Models : public EngineWorld {
 protected:
  // Writes the file into the temp folder and loads it as an animated mesh.
  std::shared_ptr<TMesh> Load(const B3DWriter& file, const std::string& name = "model.b3d") {
    folder_.WriteFile(name, file.Bytes());
    return std::dynamic_pointer_cast<TMesh>(LoadAnimMesh(folder_ / name));
  }
  std::string Write(const B3DWriter& file, const std::string& name = "model.b3d") {
    folder_.WriteFile(name, file.Bytes());
    return folder_ / name;
  }

  static int EntriesOf(const TEntity* e) {
    return static_cast<int>(
        std::count_if(entity_list.begin(), entity_list.end(), [e](const auto& x) { return x.get() == e; }));
  }

  TempFolder folder_;
};

// A surface's triangle corners, smallest and largest.
std::pair<int, int> CornerRange(const std::shared_ptr<TSurface>& s) {
  int lo = 1 << 30, hi = -1;
  for (int t = 0; t < CountTriangles(s); ++t) {
    for (int c = 0; c < 3; ++c) {
      lo = std::min(lo, TriangleVertex(s, t, c));
      hi = std::max(hi, TriangleVertex(s, t, c));
    }
  }
  return {lo, hi};
}

// Two brushes: 0 plain, 1 half red.
B3DWriter& TwoBrushes(B3DWriter& w) {
  w.Begin("BRUS").Int(0);
  w.Str("plain").Floats({1, 1, 1, 1, 0}).Ints({0, 0});
  w.Str("red").Floats({0.5f, 0, 0, 1, 0}).Ints({0, 0});
  return w.End();
}

TEST_F(Models, VersionsBelow100Load) {
  for (const int version : {1, 0, 99, -5}) {
    SCOPED_TRACE(version);
    B3DWriter w(version);
    w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).End();
    const auto mesh = Load(w);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1, CountTriangles(mesh));
  }
}

TEST_F(Models, TriangleRunsMakeSurfacesTrimmedToTheirSpans) {
  struct Run {
    int brush;
    std::vector<int32_t> corners;
  };
  struct Want {
    int verts, tris, first_x;  // first_x: VertexX of vertex 0 = the span's start
    float red;
  };
  struct Case {
    const char* what;
    std::vector<Run> runs;
    std::vector<Want> surfaces;
  };
  const Case cases[] = {
      {"vertices 10..19 of 30", {{-1, {10, 11, 12, 17, 18, 19}}}, {{10, 2, 10, 1.0f}}},
      {"same brush twice: one surface", {{1, {10, 11, 12}}, {1, {20, 21, 22}}}, {{13, 2, 10, 0.5f}}},
      {"another brush: a second surface", {{0, {10, 11, 12}}, {1, {20, 21, 25}}}, {{3, 1, 10, 1.0f}, {6, 1, 20, 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B3DWriter w;
    TwoBrushes(w).Node("m").Mesh().Verts(30);
    for (const Run& r : c.runs) w.Tris(r.brush, r.corners);
    const auto mesh = Load(w.End());
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(static_cast<int>(c.surfaces.size()), CountSurfaces(mesh));
    for (size_t i = 0; i < c.surfaces.size(); ++i) {
      const auto s = GetSurface(mesh, static_cast<int>(i) + 1);
      const Want& want = c.surfaces[i];
      EXPECT_EQ(want.verts, CountVertices(s));
      EXPECT_EQ(want.tris, CountTriangles(s));
      EXPECT_EQ(std::make_pair(0, want.verts - 1), CornerRange(s));
      EXPECT_FLOAT_EQ(float(want.first_x), VertexX(s, 0));
      EXPECT_FLOAT_EQ(3.0f * float(want.first_x + want.verts - 1), VertexZ(s, want.verts - 1));
      EXPECT_FLOAT_EQ(want.red, s->brush->red);
    }
  }
}

// A run of triangles over vertices without normals smooths the whole mesh, so
// surfaces read before it lose the normals their file gave them; surfaces read
// after the last such run keep theirs. Runs are listed as true when their
// vertices carry a normal (1, 0, 0), which no smoothing gives these triangles.
TEST_F(Models, RunsWithoutNormalsSmoothEverySurfaceReadBeforeThem) {
  const std::vector<std::vector<bool>> orders = {{true, false}, {false, true}, {false, true, false}, {true, true}};
  for (const auto& runs : orders) {
    B3DWriter w;
    w.Node("m").Mesh();
    for (const bool with_normals : runs) {
      w.Begin("VRTS").Ints({with_normals ? 1 : 0, 0, 0});
      for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}) {
        w.Floats({x, y, 0.0f});
        if (with_normals) w.Floats({1, 0, 0});
      }
      w.End().Tris(-1, {0, 1, 2});
    }
    w.End();
    const auto mesh = Load(w);
    ASSERT_NE(nullptr, mesh);
    const auto last_plain = std::find(runs.rbegin(), runs.rend(), false);
    const size_t smoothed_up_to = static_cast<size_t>(runs.rend() - last_plain);
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "surface " << i << " of " << runs.size());
      const auto s = GetSurface(mesh, static_cast<int>(i) + 1);
      const bool keeps_file_normals = runs[i] && i >= smoothed_up_to;
      EXPECT_FLOAT_EQ(keeps_file_normals ? 1.0f : 0.0f, VertexNX(s, 0));
    }
  }
}

TEST_F(Models, NodeAndVertexValuesReadBack) {
  B3DWriter w;
  w.Node("m", {1, 2, 3}).Mesh();
  // Normals, colours, two sets of five components: the fourth and fifth are
  // read and dropped, so the second vertex is still read in step.
  w.Begin("VRTS").Ints({3, 2, 5});
  w.Floats({1, 2, 3, 0, 1, 0, 1, 0.5f, 0, 0.25f}).Floats({0.1f, 0.2f, 0.3f, 7, 7}).Floats({0.4f, 0.5f, 0.6f, 7, 7});
  w.Floats({4, 5, 6, 0, 0, 1, 0, 1, 0, 1}).Floats({0.7f, 0.8f, 0, 7, 7}).Floats({0.9f, 1.0f, 0, 7, 7});
  w.End().Tris(-1, {0, 1, 0}).End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  EXPECT_FLOAT_EQ(1.0f, EntityX(mesh));
  EXPECT_FLOAT_EQ(2.0f, EntityY(mesh));
  EXPECT_FLOAT_EQ(3.0f, EntityZ(mesh));
  EXPECT_FLOAT_EQ(-3.0f, mesh->pz);
  EXPECT_FLOAT_EQ(3.0f, EntityZ(mesh, 1));
  const auto s = GetSurface(mesh, 1);
  ASSERT_EQ(2, CountVertices(s));
  EXPECT_FLOAT_EQ(1.0f, VertexX(s, 0));
  EXPECT_FLOAT_EQ(2.0f, VertexY(s, 0));
  EXPECT_FLOAT_EQ(3.0f, VertexZ(s, 0));
  EXPECT_FLOAT_EQ(1.0f, VertexNY(s, 0));
  EXPECT_FLOAT_EQ(255.0f, VertexRed(s, 0));
  EXPECT_FLOAT_EQ(127.5f, VertexGreen(s, 0));
  EXPECT_FLOAT_EQ(0.25f, VertexAlpha(s, 0));
  EXPECT_FLOAT_EQ(0.1f, VertexU(s, 0, 0));
  EXPECT_FLOAT_EQ(0.5f, VertexV(s, 0, 1));
  EXPECT_FLOAT_EQ(6.0f, VertexZ(s, 1));
  EXPECT_FLOAT_EQ(1.0f, VertexNZ(s, 1));
  EXPECT_FLOAT_EQ(255.0f, VertexGreen(s, 1));
  EXPECT_FLOAT_EQ(0.8f, VertexV(s, 1, 0));
  EXPECT_FLOAT_EQ(0.9f, VertexU(s, 1, 1));
}

TEST_F(Models, NodesNestAndSiblingsFindTheirParents) {
  B3DWriter w;
  w.Node("root");
  w.Node("a");
  w.Node("a1").Node("a1x").End().End();  // a1x sits two levels below a
  w.Node("a2").End();                    // back at the second level: the root's last child is its parent
  w.End();
  w.Node("b").Mesh().End();  // back at the first level: the root is its parent
  w.Begin("XTRA").Raw("some bytes of a chunk nobody knows").End();
  w.Node("c").Mesh().End();
  w.End();
  const auto root = Load(w);
  ASSERT_NE(nullptr, root);
  EXPECT_EQ("root", EntityName(root));
  const auto a = FindChild(root, "a");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ("Mesh", EntityClass(a));
  EXPECT_EQ(0, CountSurfaces(std::dynamic_pointer_cast<TMesh>(a)));
  struct Link {
    const char* child;
    std::shared_ptr<TEntity> parent;
  };
  const Link links[] = {{"a", root}, {"a1", a}, {"a1x", FindChild(root, "a1")}, {"a2", a}, {"b", root}, {"c", root}};
  for (const Link& l : links) {
    SCOPED_TRACE(l.child);
    const auto child = FindChild(root, l.child);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(l.parent, GetParent(child));
    EXPECT_EQ(1, EntriesOf(child.get()));
  }
  EXPECT_EQ(3, CountChildren(root));
}

TEST_F(Models, RootAttachesToTheParentWithItsMatrix) {
  const auto pivot = CreatePivot();
  PositionEntity(pivot, 10, 0, 0);
  B3DWriter w;
  w.Node("m", {1, 2, 3}).Mesh().End();
  const auto mesh = std::dynamic_pointer_cast<TMesh>(LoadAnimMesh(Write(w), pivot));
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ(pivot, GetParent(mesh));
  EXPECT_FLOAT_EQ(11.0f, EntityX(mesh, 1));
  EXPECT_FLOAT_EQ(3.0f, EntityZ(mesh, 1));
}

TEST_F(Models, BrushesPaintTheMeshAndItsSurfaces) {
  B3DWriter w;
  // Textures whose files are missing stay Null; a brush naming ten layers
  // keeps the engine's eight.
  w.Begin("TEXS").Str("missing.png").Ints({9, 2}).Floats({0, 0, 1, 1, 0}).End();
  w.Begin("BRUS").Int(10).Str("master").Floats({0.25f, 0.5f, 0.75f, 0.5f, 0.3f}).Ints({1, 4});
  w.Ints({0, -1, 0, 0, 0, 0, 0, 0, 0, 0});
  w.Str("own").Floats({1, 0, 0, 1, 0}).Ints({3, 0}).Ints({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
  w.End();
  w.Node("m").Mesh(0).Verts(3).Tris(1, {0, 1, 2}).End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ("master", mesh->brush->name);
  EXPECT_FLOAT_EQ(0.75f, mesh->brush->blue);
  EXPECT_FLOAT_EQ(0.5f, mesh->brush->alpha);
  EXPECT_EQ(4, mesh->brush->fx);
  EXPECT_EQ(8, mesh->brush->no_texs);
  EXPECT_EQ(nullptr, mesh->brush->tex[0]);
  const auto s = GetSurface(mesh, 1);
  EXPECT_EQ("own", s->brush->name);
  EXPECT_EQ(3, s->brush->blend);
}

// A mesh of 30 vertices in two surfaces (spans 10..19 and 15..25), animated
// over 10 frames, with bones under it.
B3DWriter& SkinnedMesh(B3DWriter& w) {
  TwoBrushes(w).Node("m").Mesh().Verts(30);
  return w.Tris(0, {10, 11, 19}).Tris(1, {15, 16, 25}).Anim(10);
}

TEST_F(Models, BoneWeightsLandInEverySurfaceHoldingTheVertex) {
  B3DWriter w;
  SkinnedMesh(w);
  w.Node("b0").Bone({{15, 0.5f}}).End();
  // Five weights for vertex 12: the four largest stay, largest first, and of
  // two equal weights the one read first stays ahead.
  const float weights[] = {0.1f, 0.4f, 0.2f, 0.4f, 0.3f};
  for (int i = 0; i < 5; ++i) w.Node("w" + std::to_string(i)).Bone({{12, weights[i]}}).End();
  const auto mesh = Load(w.End());
  ASSERT_NE(nullptr, mesh);
  ASSERT_EQ(2u, mesh->anim_surf_list.size());
  const TSurface& a = *mesh->anim_surf_list[0];
  const TSurface& b = *mesh->anim_surf_list[1];
  EXPECT_EQ(1, a.vert_bone1_no[15 - 10]);
  EXPECT_FLOAT_EQ(0.5f, a.vert_weight1[15 - 10]);
  EXPECT_EQ(1, b.vert_bone1_no[15 - 15]);
  EXPECT_FLOAT_EQ(0.5f, b.vert_weight1[0]);
  const size_t v = 12 - 10;
  EXPECT_EQ((std::vector<int32_t>{3, 5, 6, 4}),
            (std::vector<int32_t>{a.vert_bone1_no[v], a.vert_bone2_no[v], a.vert_bone3_no[v], a.vert_bone4_no[v]}));
  EXPECT_EQ((std::vector<float>{0.4f, 0.4f, 0.3f, 0.2f}),
            (std::vector<float>{a.vert_weight1[v], a.vert_weight2[v], a.vert_weight3[v], a.vert_weight4[v]}));
  ASSERT_EQ(6u, mesh->bones.size());
  EXPECT_EQ("w4", mesh->bones[5]->name);
  EXPECT_EQ(mesh.get(), mesh->bones[5]->parent);
}

// The kinds of key a bone has on a frame, summed as in a key chunk's flags.
int KindsAt(const TAnimationKeys& k, int frame) {
  return (k.position.At(frame) ? TAnimationKeys::kPosition : 0) + (k.scale.At(frame) ? TAnimationKeys::kScale : 0) +
         (k.rotation.At(frame) ? TAnimationKeys::kRotation : 0);
}

TEST_F(Models, KeysAreStoredInTheEnginesSense) {
  B3DWriter w;
  SkinnedMesh(w);
  w.Node("bone", {1, 2, 3}, {0.5f, 0.5f, 0.5f, 0.5f}).Bone({});
  w.Begin("KEYS").Int(4).Int(2).Floats({1, 0, 0, 0}).End();
  w.PositionKeys({{3, {1, 2, 3}}, {11, {9, 9, 9}}, {-1, {9, 9, 9}}});  // frames 11 and -1 lie outside 0..10
  w.PositionKeys({{3, {4, 5, 6}}});  // a second position key for frame 3 stays a position key
  w.Node("plain").Begin("KEYS").Int(1).Int(5).Floats({7, 8, 9}).End().End();  // keys of a node that is no bone
  w.End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  ASSERT_EQ(1u, mesh->bones.size());
  const TBone& b = *mesh->bones[0];
  EXPECT_EQ("Bone", b.class_name);
  EXPECT_FLOAT_EQ(-3.0f, b.n_pz);
  EXPECT_FLOAT_EQ(0.5f, b.n_qz);  // the rest rotation as read
  const TAnimationKeys& k = *b.keys;
  ASSERT_EQ(10, k.frames);
  EXPECT_EQ(TAnimationKeys::kRotation, KindsAt(k, 2));
  const TRotationKey& q = *k.rotation.At(2);
  EXPECT_EQ((std::vector<float>{-1, 0, 0, -0.0f}), (std::vector<float>{q.w, q.x, q.y, q.z}));
  EXPECT_EQ(TAnimationKeys::kPosition, KindsAt(k, 3));
  EXPECT_FLOAT_EQ(-6.0f, k.position.At(3)->z);
  EXPECT_EQ(0, KindsAt(k, 5));  // keys of a node that is no bone are not the bone's
  EXPECT_EQ(1, EntriesOf(&b));
  EXPECT_EQ(1u, k.position.Count());
}

// A file may list a bone's keys in any frame order, and one frame twice: the
// pose comes out as if they were listed in order, the later of two keys for
// one frame standing.
TEST_F(Models, KeysListedOutOfOrderPoseInOrder) {
  B3DWriter w;
  w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(10);
  w.Node("bone").Bone({{0, 1.0f}});
  w.PositionKeys({{10, {10, 0, 0}}, {5, {99, 0, 0}}, {0, {0, 0, 0}}}).PositionKeys({{5, {5, 0, 0}}}).End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  const TBone& bone = *mesh->bones.at(0);
  for (const float time : {2.5f, 5.0f, 7.5f}) {
    SetAnimTime(mesh, time);
    EXPECT_FLOAT_EQ(time, bone.kx) << time;
  }
}

TEST_F(Models, SkinnedModelAnimates) {
  B3DWriter w;
  w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(10);
  w.Node("bone").Bone({{0, 1.0f}, {1, 1.0f}, {2, 1.0f}});
  w.PositionKeys({{0, {0, 0, 0}}, {10, {10, 0, -20}}}).End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  ASSERT_EQ(1, mesh->anim);
  EXPECT_EQ(10, AnimLength(mesh));
  const TSurface& moved = *mesh->anim_surf_list[0];
  const auto rest = GetSurface(mesh, 1);

  SetAnimTime(mesh, 5);
  for (int v = 0; v < 3; ++v) {
    EXPECT_NEAR(VertexX(rest, v) + 5.0f, moved.vert_coords[v * 3], 1e-4f);
    EXPECT_NEAR(-VertexZ(rest, v) + 10.0f, moved.vert_coords[v * 3 + 2], 1e-4f);  // stored z
  }
  Animate(mesh, 1, 1.0f);
  for (int i = 0; i < 3; ++i) UpdateWorld();
  const float x = moved.vert_coords[1 * 3];
  EXPECT_GT(x, VertexX(rest, 1) + 0.5f);
  EXPECT_LT(x, VertexX(rest, 1) + 5.0f);
  EXPECT_EQ(1, Animating(mesh));
}

void ExpectSameMatrix(const TMatrix& want, const TMatrix& got) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(want.grid[i][j], got.grid[i][j], 1e-4f) << "grid[" << i << "][" << j << "]";
}

// A node's angles and its matrix come from one rotation: the angles read the
// same locally and globally, and a setter that rebuilds the matrix from them
// (here PositionEntity to where the node already is) leaves it as loaded.
TEST_F(Models, RotatedNodesKeepTheirMatrixWhenTheAnglesRebuildIt) {
  struct Case {
    const char* what;
    std::vector<float> rotation, scale;
  };
  const Case cases[] = {
      {"yaw 30", {0.9659258f, 0, 0.2588190f, 0}, {1, 1, 1}},
      {"a door: pitch 90, scale 1/16", {0.7071068f, 0.7071068f, 0, 0}, {0.0625f, 0.0625f, 0.0625f}},
      {"turned about all three axes", {0.7f, 0.1f, 0.5f, 0.5f}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    B3DWriter w;
    w.Node("root", {1, 2, 3}, c.rotation, c.scale).Mesh();
    w.Node("child", {4, 5, 6}, c.rotation).Mesh().End().End();
    const auto root = Load(w);
    ASSERT_NE(nullptr, root);
    const auto child = FindChild(root, "child");
    ASSERT_NE(nullptr, child);
    EXPECT_NEAR(EntityPitch(root, 0), EntityPitch(root, 1), 1e-3f);
    EXPECT_NEAR(EntityYaw(root, 0), EntityYaw(root, 1), 1e-3f);
    EXPECT_NEAR(EntityRoll(root, 0), EntityRoll(root, 1), 1e-3f);
    const TMatrix root_mat = root->mat, child_mat = child->mat;
    PositionEntity(root, EntityX(root), EntityY(root), EntityZ(root));
    ExpectSameMatrix(root_mat, root->mat);
    ExpectSameMatrix(child_mat, child->mat);
    root->FreeEntity();
  }
}

// The rest surface and the posed one, vertex by vertex (stored coordinates).
void ExpectVerticesInPlace(const TMesh& mesh) {
  const TSurface& rest = *mesh.surf_list->at(0);
  const TSurface& posed = *mesh.anim_surf_list.at(0);
  ASSERT_EQ(rest.vert_coords.size(), posed.vert_coords.size());
  for (size_t i = 0; i < rest.vert_coords.size(); ++i) {
    EXPECT_NEAR(rest.vert_coords[i], posed.vert_coords[i], 1e-4f) << "vertex " << i / 3 << ", axis " << i % 3;
  }
}

const std::vector<float> kQuarterAboutY = {0.7071068f, 0, 0.7071068f, 0};

// At rest a skinned mesh stays where its file puts it: bones turned, placed
// and scaled by their nodes, one without keys, one with position keys only,
// one with scale keys that hold its node's scale and a bone below that one,
// leave every vertex in place.
TEST_F(Models, RestedBonesWithoutKeysOfAKindLeaveVerticesInPlace) {
  B3DWriter w;
  w.Node("m").Mesh().Verts(6).Tris(-1, {0, 1, 2, 3, 4, 5}).Anim(10);
  w.Node("still", {1, 2, -3}, kQuarterAboutY).Bone({{0, 1.0f}, {1, 1.0f}}).End();
  w.Node("sliding", {0, 1, 0}, kQuarterAboutY).Bone({{2, 1.0f}, {3, 1.0f}});
  w.PositionKeys({{0, {0, 1, 0}}, {10, {0, 1, 0}}}).End();
  w.Node("scaled", {0, 0, 1}, kQuarterAboutY, {2, 2, 0.5f}).Bone({{4, 1.0f}});
  w.ScaleKeys({{0, {2, 2, 0.5f}}, {10, {2, 2, 0.5f}}});
  w.Node("below", {1, 2, 0}).Bone({{5, 1.0f}}).End().End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  ASSERT_EQ(4u, mesh->bones.size());
  SetAnimTime(mesh, 5);
  ExpectVerticesInPlace(*mesh);
}

// A transition started right after loading blends from the rest pose: toward
// keys that hold the rest pose, the mesh does not move at any step.
TEST_F(Models, TransitionRightAfterLoadingKeepsTheMeshRigid) {
  B3DWriter w;
  w.Node("m").Mesh().Verts(4).Tris(-1, {0, 1, 2, 1, 2, 3}).Anim(10);
  w.Node("bone", {1, 2, 3}, kQuarterAboutY).Bone({{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}});
  w.PositionKeys({{0, {1, 2, 3}}}).RotationKeys({{0, kQuarterAboutY}}).End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  Animate(mesh, 1, 1.0f, 0, 3);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    UpdateWorld();
    ExpectVerticesInPlace(*mesh);
  }
}

// Scale keys pose a bone as position and rotation keys do, interpolated
// linearly and composed translation x rotation x scale: a vertex is scaled in
// the bone's own axes before it is turned and moved. Frame 2 scales by
// (2, 3, 1), turns a quarter about y and moves 5 along x.
TEST_F(Models, ScaleKeysScaleTheSkinInTheBonesAxes) {
  B3DWriter w;
  w.Node("m").Mesh();
  w.Begin("VRTS").Ints({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).End().Tris(-1, {0, 1, 2}).Anim(4);
  w.Node("bone").Bone({{0, 1.0f}, {1, 1.0f}, {2, 1.0f}});
  w.PositionKeys({{0, {0, 0, 0}}, {2, {5, 0, 0}}}).ScaleKeys({{0, {1, 1, 1}}, {2, {2, 3, 1}}, {4, {2, 2, 2}}});
  w.RotationKeys({{0, {1, 0, 0, 0}}, {2, kQuarterAboutY}}).End().End();
  const auto mesh = Load(w);
  ASSERT_NE(nullptr, mesh);
  const TSurface& posed = *mesh->anim_surf_list.at(0);
  // Stored coordinates: z negated.
  const auto vertex = [&posed](int v) {
    const size_t i = static_cast<size_t>(v) * 3;
    return std::vector<float>{posed.vert_coords[i], posed.vert_coords[i + 1], -posed.vert_coords[i + 2]};
  };
  SetAnimTime(mesh, 1);
  EXPECT_NEAR(2.0f, vertex(1)[1], 1e-5f) << "halfway from scale 1 to 3 along y";
  SetAnimTime(mesh, 2);
  const auto x_axis = vertex(0), y_axis = vertex(1), z_axis = vertex(2);
  EXPECT_NEAR(5.0f, x_axis[0], 1e-5f);
  EXPECT_NEAR(2.0f, std::fabs(x_axis[2]), 1e-5f) << "scaled by 2, then turned onto the z axis";
  EXPECT_NEAR(3.0f, y_axis[1], 1e-5f);
  EXPECT_NEAR(1.0f, std::fabs(z_axis[0] - 5.0f), 1e-5f) << "scale 1 along z, turned onto the x axis";
  EXPECT_NEAR(0.0f, z_axis[2], 1e-5f);
  SetAnimTime(mesh, 3);
  EXPECT_NEAR(2.5f, vertex(1)[1], 1e-5f) << "from 3 toward 2 along y";
}

// A frame count far beyond the keys costs nothing: before the bones (the
// order exporters write, which sizes their keys' frame range) or after them,
// two billion frames with four keys load, hold just the four keys and pose
// by them. (bench_model measures the time and memory.)
TEST_F(Models, AHugeFrameCountAnimatesByTheKeysInEitherChunkOrder) {
  for (const bool count_first : {true, false}) {
    SCOPED_TRACE(count_first ? "frame count before the bones" : "frame count after the bones");
    B3DWriter w;
    w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(count_first ? 2000000000 : 3);
    w.Node("bone").Bone({{0, 1.0f}}).PositionKeys({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {3, 0, 0}}});
    w.End();
    if (!count_first) w.Anim(2000000000);
    const auto mesh = Load(w.End());
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2000000000, mesh->anim_seqs_last[0]);
    const TBone& bone = *mesh->bones.at(0);
    EXPECT_EQ(4u, bone.keys->position.Count());
    Animate(mesh, 1, 1.0f, 0, 2);  // a transition blends toward the first keys
    UpdateWorld();
    UpdateWorld();
    EXPECT_FLOAT_EQ(0.0f, bone.mat.grid[3][0]);
    for (const float x : {1.0f, 2.0f, 3.0f, 3.0f, 3.0f}) {
      UpdateWorld();
      EXPECT_FLOAT_EQ(x, bone.kx);
      EXPECT_FLOAT_EQ(1.0f, bone.mat.grid[0][0]);  // no rotation keys: the rest rotation
    }
    SetAnimTime(mesh, 1999999000.0f);  // past the last key, the last key holds
    EXPECT_FLOAT_EQ(3.0f, bone.kx);
    mesh->FreeEntity();
  }
}

TEST_F(Models, LoadMeshCollapsesTheHierarchy) {
  B3DWriter w;
  TwoBrushes(w).Node("root", {0, 0, 0}).Mesh().Verts(4).Tris(0, {0, 1, 2, 1, 2, 3});
  w.Node("child", {5, 0, 0}).Mesh().Verts(3).Tris(1, {0, 1, 2}).End();
  w.Node("bone").Bone({}).End();
  w.End();
  const auto mesh = std::dynamic_pointer_cast<TMesh>(LoadMesh(Write(w)));
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ("Mesh", EntityClass(mesh));
  EXPECT_EQ(7, CountVertices(mesh));
  EXPECT_EQ(3, CountTriangles(mesh));
  EXPECT_EQ(0, mesh->hide);
  float max_x = 0.0f;
  for (int i = 1; i <= CountSurfaces(mesh); ++i) {
    for (int v = 0; v < CountVertices(GetSurface(mesh, i)); ++v)
      max_x = std::max(max_x, VertexX(GetSurface(mesh, i), v));
  }
  EXPECT_FLOAT_EQ(5.0f + 2.0f, max_x);  // the child's vertices moved by its position
  EXPECT_EQ(1, entity_list.Count());    // the loaded hierarchy is gone

  // A model whose root is a bone has no mesh to hand out.
  B3DWriter skeleton;
  skeleton.Node("bone").Bone({}).End();
  EXPECT_EQ(nullptr, LoadAnimMesh(Write(skeleton, "skeleton.b3d")));
  const auto empty = std::dynamic_pointer_cast<TMesh>(LoadMesh(folder_ / "skeleton.b3d"));
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, CountSurfaces(empty));
  EXPECT_EQ(2, entity_list.Count());
}

TEST_F(Models, A3dsNameLoadsTheB3dFileBesideIt) {
  B3DWriter w;
  w.Node("real").Mesh().End();
  Write(w, "real.b3d");
  EXPECT_EQ("real", EntityName(LoadAnimMesh(folder_ / "real.3ds")));
}

TEST_F(Models, LoadAnimSeqAppendsTheKeysOfAnotherFile) {
  B3DWriter base;
  base.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(10);
  base.Node("bone").Bone({{0, 1.0f}}).PositionKeys({{0, {0, 0, 0}}, {10, {1, 0, 0}}}).End().End();
  B3DWriter walk;
  walk.Node("m").Mesh().Anim(4);
  walk.Node("bone").Bone({}).PositionKeys({{0, {2, 0, 0}}, {4, {3, 0, 0}}}).End().End();
  const auto mesh = Load(base);
  ASSERT_NE(nullptr, mesh);
  const int entities = entity_list.Count();

  EXPECT_EQ(1, LoadAnimSeq(mesh, Write(walk, "walk.b3d")));
  EXPECT_EQ(entities, entity_list.Count());  // the other file's entities are freed
  EXPECT_EQ(14, mesh->anim_seqs_last[0]);
  EXPECT_EQ(10, mesh->anim_seqs_first[1]);
  EXPECT_EQ(14, mesh->anim_seqs_last[1]);
  const TAnimationKeys& k = *mesh->bones[0]->keys;
  EXPECT_EQ(14, k.frames);
  ASSERT_EQ(3u, k.position.Count());
  EXPECT_FLOAT_EQ(0.0f, k.position.At(0)->x);
  EXPECT_FLOAT_EQ(2.0f, k.position.At(10)->x);  // frame 0 of the new sequence replaces the old last frame
  EXPECT_FLOAT_EQ(3.0f, k.position.At(14)->x);

  EXPECT_EQ(0, LoadAnimSeq(mesh, folder_ / "none.b3d"));
  EXPECT_EQ(0, LoadAnimSeq(CreateCube(), folder_ / "walk.b3d"));  // no animation to append to
  EXPECT_EQ(1, mesh->no_seqs);
}

// Frames are numbered in int32: a sequence that would end past the last
// number is refused and leaves the mesh as it was, and one that ends on it
// is appended at the cost of its keys alone.
TEST_F(Models, LoadAnimSeqTakesEveryFrameCountInt32CanNumber) {
  B3DWriter base;
  base.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(10);
  base.Node("bone").Bone({{0, 1.0f}}).PositionKeys({{0, {0, 0, 0}}, {10, {1, 0, 0}}}).End().End();
  const auto mesh = Load(base);
  ASSERT_NE(nullptr, mesh);
  const int entities = entity_list.Count();
  const auto sequence = [this](int32_t frames) {
    B3DWriter other;
    other.Node("m").Mesh().Anim(frames).Node("bone").Bone({}).PositionKeys({{4, {3, 0, 0}}}).End().End();
    return Write(other, "other.b3d");
  };
  constexpr int32_t kLastFrame = 2147483647;
  EXPECT_EQ(0, LoadAnimSeq(mesh, sequence(kLastFrame - 9)));
  EXPECT_EQ(entities, entity_list.Count());
  EXPECT_EQ(0, mesh->no_seqs);
  EXPECT_EQ(10, mesh->anim_seqs_last[0]);
  const TAnimationKeys& k = *mesh->bones[0]->keys;
  EXPECT_EQ(10, k.frames);
  EXPECT_EQ(2u, k.position.Count());

  EXPECT_EQ(1, LoadAnimSeq(mesh, sequence(kLastFrame - 10)));
  EXPECT_EQ(entities, entity_list.Count());
  EXPECT_EQ(kLastFrame, mesh->anim_seqs_last[0]);
  EXPECT_EQ(kLastFrame, k.frames);
  ASSERT_EQ(2u, k.position.Count());
  EXPECT_FLOAT_EQ(3.0f, k.position.At(14)->x);
  SetAnimTime(mesh, 7.0f);
  EXPECT_FLOAT_EQ(1.5f, mesh->bones[0]->kx);  // from frame 0's key toward frame 14's
}

TEST_F(Models, TrimVertsCutsASurfaceToTheSpanItsTrianglesUse) {
  TSurface s;
  EXPECT_EQ(0, TModel::TrimVerts(s));  // no triangles: nothing to cut
  for (int i = 0; i < 30; ++i) s.AddVertex(float(i), 0, 0);
  s.AddTriangle(10, 12, 19);
  s.vmin = 10;
  s.vmax = 19;
  TModel::TrimVerts(s);
  ASSERT_EQ(10, s.CountVertices());
  EXPECT_FLOAT_EQ(10.0f, s.VertexX(0));
  EXPECT_FLOAT_EQ(19.0f, s.VertexX(9));
  EXPECT_EQ((std::vector<int>{0, 2, 9}),
            (std::vector<int>{s.TriangleVertex(0, 0), s.TriangleVertex(0, 1), s.TriangleVertex(0, 2)}));
}

TEST_F(Models, ReadTagPeeksAndStringsEndAtZero) {
  const auto s = TStream::FromBytes({'T', 'R', 'I', 'S', 'a', 'b', 0, 'c'});
  EXPECT_EQ("TRIS", TModel::ReadTag(*s));
  EXPECT_EQ(0, s->Pos());
  EXPECT_EQ(1, TModel::NewTag("TRIS"));
  EXPECT_EQ(0, TModel::NewTag("TRI"));
  s->Seek(4);
  EXPECT_EQ("ab", TModel::b3dReadString(*s));
  EXPECT_EQ("c", TModel::ReadTag(*s));
}

// Whatever the damage, a load either succeeds or is refused, and a refused
// load leaves the world empty as it found it: the file cut short, and every
// aligned word replaced by a huge or a negative number.
TEST_F(Models, EveryCutAndOverwrittenWordLoadsOrIsRefusedCleanly) {
  B3DWriter w;
  w.Begin("TEXS").Str("none.png").Ints({9, 2}).Floats({0, 0, 1, 1, 0}).End();
  w.Begin("BRUS").Int(1).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0}).End();
  w.Node("m").Mesh(0).Verts(4).Tris(0, {1, 2, 3}).Anim(4);
  w.Node("bone").Bone({{2, 0.5f}}).PositionKeys({{0, {1, 2, 3}}});
  w.Begin("KEYS").Int(4).Int(2).Floats({1, 0, 0, 0}).End().End().End();
  const std::string full = w.Bytes();
  std::vector<std::pair<std::string, std::string>> variants;
  for (size_t n = 0; n < full.size(); ++n) variants.emplace_back("cut at " + std::to_string(n), full.substr(0, n));
  const std::string words[] = {"\xff\xff\xff\x7f", "\xfe\xff\xff\xff"};  // 2147483647, -2
  for (size_t at = 12; at + 4 <= full.size(); at += 4) {
    std::string bytes = full;
    const std::string& word = words[(at / 4) % 2];
    bytes.replace(at, 4, word);
    variants.emplace_back("word " + std::to_string(at) + (word[0] == '\xff' ? " huge" : " -2"), bytes);
  }
  ASSERT_TRUE(entity_list.IsEmpty());
  for (const auto& [what, bytes] : variants) {
    SCOPED_TRACE(what);
    folder_.WriteFile("damaged.b3d", bytes);
    const auto loaded = TModel::ReadB3D(folder_ / "damaged.b3d");
    if (!loaded) {
      EXPECT_TRUE(entity_list.IsEmpty());
      continue;
    }
    // Everything a load leaves in the world hangs below the mesh it returns.
    if (*loaded) (*loaded)->FreeEntity();
    EXPECT_TRUE(entity_list.IsEmpty());
    for (const auto& e : entity_list.ToArray()) e->FreeEntity();
  }
}

// A surface keeps the span of the vertex list its triangles use, and every
// animation chunk copies the mesh's surfaces again, so a few bytes can ask for
// megabytes: a load whose surfaces would keep more vertices than its budget
// (about two million) is refused. Each case stops just past the budget.
TEST_F(Models, SurfacesBeyondTheVertexBudgetAreRefused) {
  B3DWriter spans;
  TwoBrushes(spans).Node("m").Mesh().Verts(65536);
  // Every chunk is a new surface (the brush changes) whose one triangle spans the whole list.
  for (int i = 0; i < 33; ++i) spans.Tris(i % 2, {0, 65535, 0});
  spans.End();
  B3DWriter anims;
  anims.Node("m").Mesh().Verts(65536).Tris(-1, {0, 65535, 0});
  for (int i = 0; i < 32; ++i) anims.Anim(1);
  anims.End();
  // A vertex list is held whole while its surfaces take their spans of it.
  B3DWriter list;
  list.Node("m").Mesh().Begin("VRTS").Ints({0, 0, 0}).Raw(std::string(12 * ((1 << 21) + 1), '\0')).End().End();
  for (const B3DWriter* file : {&spans, &anims, &list}) {
    SCOPED_TRACE(file == &spans ? "surfaces" : file == &anims ? "animation chunks" : "one vertex list");
    EXPECT_FALSE(TModel::ReadB3D(Write(*file)).has_value());
    EXPECT_TRUE(entity_list.IsEmpty());
  }
}

// The reader takes a file into memory whole; a file far larger than any model
// is refused before a byte of it is read.
TEST_F(Models, AFileLargerThanAnyModelIsRefusedUnread) {
  B3DWriter w;
  w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).End();
  const std::string path = Write(w);
  std::filesystem::resize_file(path, (int64_t{256} << 20) + 1);  // sparse: nothing is written
  EXPECT_FALSE(TModel::ReadB3D(path).has_value());
  EXPECT_TRUE(entity_list.IsEmpty());
}

// Unusable files are refused with their reason in the debug log, and what the
// load had made so far is taken out of the world again.
TEST_F(Models, UnusableFilesAreRefusedWithTheirReason) {
  B3DWriter good;
  TwoBrushes(good).Node("m").Mesh().Verts(30).Tris(0, {10, 11, 12}).Anim(10);
  good.Node("bone").Bone({{10, 1.0f}}).PositionKeys({{0, {1, 2, 3}}}).End().End();
  const std::string full = good.Bytes();

  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const auto cut = [&full](const char* marker, size_t extra) { return full.substr(0, full.find(marker) + extra); };
  B3DWriter deep;
  for (int i = 0; i < 101; ++i) deep.Node("n");
  for (int i = 0; i < 101; ++i) deep.End();
  // Siblings at the second level that make no entity of their own (a stray
  // byte follows their header) hand their children to the entity made last,
  // so each child hangs below the previous one: a chain far deeper than the
  // file's nesting.
  B3DWriter chain;
  chain.Node("root");
  for (int i = 0; i < 120; ++i) chain.Node("plain").Raw("?").Node("link").End().End();
  chain.End();
  const Case cases[] = {
      {"another kind of file", B3DWriter(1, "RIFF").Node("m").End().Bytes(), "Invalid b3d file: "},
      {"version 100", B3DWriter(100).Node("m").End().Bytes(), "Invalid b3d file version: "},
      {"nothing after the header", B3DWriter().Bytes(), "Invalid b3d file: "},
      {"inside the header", full.substr(0, 10), "Invalid b3d file: "},
      {"inside a brush name", cut("plain", 3), "Invalid b3d file: "},
      {"inside a vertex", cut("VRTS", 8 + 12 + 6), "Invalid b3d file: "},
      {"inside a triangle", cut("TRIS", 8 + 4 + 6), "Invalid b3d file: "},
      {"inside a key", cut("KEYS", 8 + 4 + 4 + 6), "Invalid b3d file: "},
      {"vertex number past the list", B3DWriter().Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 3}).End().Bytes(),
       "Invalid b3d file: "},
      {"brush id past the list", B3DWriter().Node("m").Mesh().Verts(3).Tris(2, {0, 1, 2}).End().Bytes(),
       "Invalid b3d file: "},
      {"texture id past the list",
       B3DWriter().Begin("BRUS").Int(1).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0}).End().Bytes(),
       "Invalid b3d file: "},
      {"triangles before a mesh", B3DWriter().Verts(3).Tris(-1, {0, 1, 2}).Bytes(), "Invalid b3d file: "},
      {"nodes nested 101 deep", deep.Bytes(), "Invalid b3d file: "},
      {"entities chained 120 deep", chain.Bytes(), "Invalid b3d file: "},
      // Nothing of the loaded tree could reach a second top-level entity.
      {"a second top-level node", B3DWriter().Node("m").Mesh().End().Node("n").Mesh().End().Bytes(),
       "Invalid b3d file: "},
      {"a second mesh in the top-level node", B3DWriter().Node("m").Mesh().Mesh().End().Bytes(), "Invalid b3d file: "},
  };
  std::vector<std::string> log;
  SetEngineDebugLog([&log](const std::string& line) { log.push_back(line); });
  const int entities_before = entity_list.Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    folder_.WriteFile("bad.b3d", c.bytes);
    EXPECT_FALSE(TModel::ReadB3D(folder_ / "bad.b3d").has_value());
    EXPECT_EQ(TModel::LoadAnimB3D(folder_ / "bad.b3d"), nullptr);
    EXPECT_EQ(entity_list.Count(), entities_before);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.message + (folder_ / "bad.b3d"));
    // The mesh loaders show an unusable model as the stand-in cube.
    const auto stand_in = TMesh::LoadAnimMesh(folder_ / "bad.b3d");
    EXPECT_EQ(CountVertices(std::dynamic_pointer_cast<TMesh>(stand_in)), 24);
    stand_in->FreeEntity();
  }
  log.clear();
  EXPECT_FALSE(TModel::ReadB3D(folder_ / "none.b3d").has_value());
  EXPECT_EQ(log, std::vector<std::string>{"File not found: " + (folder_ / "none.b3d")});
  SetEngineDebugLog(nullptr);
}

}  // namespace
