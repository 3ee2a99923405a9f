// The render pass without a display: the draw order of the insertion rule and
// of the whole-frame list, auto-fade, the sprite drawing
// matrices, camera settings and copies, pivots and sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/render_list.h"
#include "test_entity.h"

namespace {

// Fixture for draw-order tests: it makes named meshes with a chosen order and depth key, and turns
// a list into one string of names, so each expected draw order is checked with a single string
// comparison.
class RenderOrder : public EngineWorld {
 protected:
  // The meshes come from CreateMesh, so they sit in entity_list; the multi-case tests free every
  // entity there after each case. The tests use alpha_order as a transparent mesh's depth key,
  // where larger means farther and 0 means opaque.
  std::shared_ptr<TMesh> Mesh(const std::string& name, int order, float alpha_order) {
    auto m = CreateMesh();
    m->name = name;
    m->order = order;
    m->alpha_order = alpha_order;
    return m;
  }
  // Each name is followed by a space, so every expected string ends in a trailing space.
  static std::string Names(const TList<TMesh>& list) {
    std::string s;
    for (const auto& m : list) s += m->name + " ";
    return s;
  }
  // A second overload, because TRenderList::Items gives raw pointers while the insertion rule
  // fills a TList<TMesh>.
  static std::string Names(const std::vector<TMesh*>& list) {
    std::string s;
    for (const auto* m : list) s += m->name + " ";
    return s;
  }
};

// Order 0 comes first, then negatives from -1 down to -5. The three -3 meshes keep their adding
// order (m3a, m3b, m3c) even though other meshes were added between them.
TEST_F(RenderOrder, NegativeOrdersFollowZeroInOrderOfAdding) {
  TList<TMesh> list;
  for (const auto& [name, order] : std::vector<std::pair<std::string, int>>{
           {"m3a", -3}, {"z", 0}, {"m1", -1}, {"m5", -5}, {"m3b", -3}, {"m2", -2}, {"m4", -4}, {"m3c", -3}}) {
    TGlobal::RenderListAdd(Mesh(name, order, 0), list);
  }
  EXPECT_EQ("z m1 m2 m3a m3b m3c m4 m5 ", Names(list));
}

// Both adding orders must give the same result. The opaque b was added after a but is drawn first.
// The transparent meshes go far to near (100 before 25) whatever order they came in, and the
// negative-order n comes last.
TEST_F(RenderOrder, TransparentFarThenNearAfterOpaque) {
  for (const bool near_first : {false, true}) {
    TList<TMesh> list;
    TGlobal::RenderListAdd(Mesh("a", 0, 0), list);
    TGlobal::RenderListAdd(Mesh(near_first ? "t25" : "t100", 0, near_first ? 25 : 100), list);
    TGlobal::RenderListAdd(Mesh("b", 0, 0), list);
    TGlobal::RenderListAdd(Mesh(near_first ? "t100" : "t25", 0, near_first ? 100 : 25), list);
    TGlobal::RenderListAdd(Mesh("n", -1, 0), list);
    EXPECT_EQ("b a t100 t25 n ", Names(list));
  }
}

// Positive orders are drawn before order 0, highest first. p1b was added after p1 but goes ahead
// of it.
TEST_F(RenderOrder, PositiveOrdersDescendAndANewcomerGoesFirst) {
  TList<TMesh> list;
  TGlobal::RenderListAdd(Mesh("z", 0, 0), list);
  TGlobal::RenderListAdd(Mesh("p1", 1, 0), list);
  TGlobal::RenderListAdd(Mesh("p3", 3, 0), list);
  TGlobal::RenderListAdd(Mesh("p1b", 1, 0), list);
  TGlobal::RenderListAdd(Mesh("p2", 2, 0), list);
  EXPECT_EQ("p3 p2 p1b p1 z ", Names(list));
}

// Each case is fed to both the insertion rule and a TRenderList, and the two must produce the same
// string.
TEST_F(RenderOrder, FrameListAndInsertionRuleDrawInTheStatedOrder) {
  struct Case {
    std::vector<std::tuple<std::string, int, float>> added;  // name, order, depth key
    std::string drawn;
  };
  const std::vector<Case> cases = {
      // Positive orders highest first (a newcomer before its equals), opaque
      // latest first, transparent far to near (equal depths in order of
      // adding), negative orders with the most negative last.
      {{{"z0", 0, 0},
        {"p1", 1, 0},
        {"n1", -1, 0},
        {"t25", 0, 25},
        {"p2", 2, 0},
        {"o", 0, 0},
        {"t100", 0, 100},
        {"p1b", 1, 0},
        {"n2", -2, 0},
        {"n1b", -1, 0},
        {"t25b", 0, 25}},
       "p2 p1b p1 o z0 t100 t25 t25b n1 n1b n2 "},
      // A positive order with a nearer depth key lets a farther transparent
      // mesh pass it; a nearer one stays behind it.
      {{{"p", 1, 10}, {"far", 0, 50}, {"near", 0, 5}}, "far p near "},
  };
  for (const Case& c : cases) {
    TList<TMesh> inserted;
    TRenderList frame;
    // Clear is called before any Add so that the frame list starts empty.
    frame.Clear();
    for (const auto& [name, order, key] : c.added) {
      const auto mesh = Mesh(name, order, key);
      TGlobal::RenderListAdd(mesh, inserted);
      frame.Add(mesh.get());
    }
    // Finish is called before Items is read; the comparison relies on this ordering step.
    frame.Finish();
    EXPECT_EQ(c.drawn, Names(inserted));
    EXPECT_EQ(c.drawn, Names(frame.Items()));
    // Freeing every entity in entity_list keeps one case's meshes out of the next case.
    for (const auto& e : entity_list.ToArray()) e->FreeEntity();
  }
}

// The frame list sorts its buckets instead of inserting one mesh at a time;
// without depth keys on positive orders it must still give the rule's order.
TEST_F(RenderOrder, SortedFrameListAgreesWithTheInsertionRule) {
  // The fixed seed 7 makes every round repeat exactly, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    TList<TMesh> walked;
    TRenderList frame;
    frame.Clear();
    // Each round adds between 1 and 30 meshes.
    const int count = 1 + static_cast<int>(random() % 30);
    // Depth keys repeat so ties are exercised.
    for (int i = 0; i < count; ++i) {
      // Orders range from -3 to 3.
      const int order = static_cast<int>(random() % 7) - 3;
      // Only order 0 or negative meshes get a depth key, half the time, taken from 0, 25, 50 or
      // 75. Positive orders always keep 0, as the test's premise requires.
      const float key = (order <= 0 && random() % 2) ? static_cast<float>(random() % 4) * 25.0f : 0.0f;
      auto m = Mesh(std::to_string(i), order, key);
      TGlobal::RenderListAdd(m, walked);
      frame.Add(m.get());
    }
    frame.Finish();
    // ASSERT stops the loop at the first round where the two orders differ.
    ASSERT_EQ(Names(walked), Names(frame.Items())) << "round " << round;
    for (const auto& e : entity_list.ToArray()) e->FreeEntity();
  }
}

// The camera stays where it was created, so the distance is the z given. Fade is 0 up to the near
// value of 10 and rises linearly to 1 at 20: at 15 it is (15-10)/(20-10) = 0.5, and it stays 1
// beyond 20.
TEST_F(RenderOrder, AutoFadeFigures) {
  const auto cam = CreateCamera();
  const auto mesh = CreateCube();
  EntityAutoFade(mesh, 10, 20);
  for (const auto& [distance, fade] :
       std::vector<std::pair<float, float>>{{5, 0}, {10, 0}, {15, 0.5f}, {20, 1}, {25, 1}}) {
    PositionEntity(mesh, 0, 0, distance);
    TGlobal::AutoFade(cam, mesh);
    EXPECT_FLOAT_EQ(fade, mesh->fade_alpha) << distance;
  }
}

// In the default view mode, UpdateSprites gives the sprite the camera's 3x3 orientation while
// keeping its own position. mat_sp is then mat followed by the roll, the scale and the translation
// from the handle.
TEST_F(RenderOrder, SpriteMatricesFaceTheCameraOrStayFree) {
  const auto cam = CreateCamera();
  TurnEntity(cam, 0, 30, 0);
  const auto s = CreateSprite();
  PositionEntity(s, 1, 2, 3);
  RotateSprite(s, 45);
  HandleSprite(s, 1, 1);
  ScaleSprite(s, 3, 2);
  TList<TMesh> list;
  list.AddLast(s);
  TGlobal::UpdateSprites(cam, list);
  // Facing: the camera's orientation, the sprite's position.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(cam->mat.grid[i][j], s->mat.grid[i][j]);
  EXPECT_FLOAT_EQ(1.0f, s->mat.grid[3][0]);
  // The matrix stores z negated, so position z 3 reads back as -3.
  EXPECT_FLOAT_EQ(-3.0f, s->mat.grid[3][2]);
  TMatrix want = s->mat;
  want.RotateRoll(45);
  want.Scale(3, 2, 1);
  // A handle of (1, 1) becomes a translation of (-1, -1, 0), applied after the roll and the scale.
  want.Translate(-1, -1, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(want.grid[i][j], s->mat_sp.grid[i][j]);
  // Free: angle and handle ignored.
  SpriteViewMode(s, 2);
  PositionEntity(s, 1, 2, 3);
  TGlobal::UpdateSprites(cam, list);
  TMatrix free_want = s->mat;
  free_want.Scale(3, 2, 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(free_want.grid[i][j], s->mat_sp.grid[i][j]);
}

// A new sprite is full-bright (fx 1), faces the camera (view mode 1) and is a quad of 4 vertices
// and 2 triangles, 2 units wide. So a sprite scale of 1 reaches 1 unit each way from the centre.
TEST_F(RenderOrder, SpriteDefaultsAndCopies) {
  const auto s = CreateSprite();
  EXPECT_EQ("Sprite", EntityClass(s));
  EXPECT_EQ(1, s->brush->fx);
  EXPECT_EQ(1, s->view_mode);
  EXPECT_EQ(4, CountVertices(s));
  EXPECT_EQ(2, CountTriangles(s));
  EXPECT_FLOAT_EQ(2.0f, MeshWidth(s));
  ScaleSprite(s, 3, 2);
  EXPECT_EQ(3.0f, s->scale_x);
  HideEntity(s);
  const auto copy = std::dynamic_pointer_cast<TSprite>(CopyEntity(s));
  ASSERT_NE(copy, nullptr);
  // A copy is shown even though its source is hidden, and it keeps the sprite scale.
  EXPECT_EQ(0, copy->hide);
  EXPECT_EQ(3.0f, copy->scale_x);
  PaintSurface(GetSurface(s, 1), CreateBrush(0, 255, 0));
  EXPECT_EQ(0.0f, GetSurface(copy, 1)->brush->red);
  // The copy's entity brush is its own: colouring the copy blue leaves the original's red at 1,
  // because brush colours are kept in 0 to 1.
  EntityColor(copy, 0, 0, 255);
  EXPECT_EQ(1.0f, s->brush->red);
}

// A file that cannot be loaded still yields a sprite, just without a texture. The blend mode
// depends on the flags: flag 1 gives blend 3, while flags 2 and 4 give 0.
TEST_F(RenderOrder, LoadSpriteOfAMissingFileStaysUntextured) {
  const auto s = LoadSprite("/nonexistent/picture.png", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(nullptr, s->brush->tex[0]);
  EXPECT_EQ(3, s->brush->blend);
  EXPECT_EQ(0, LoadSprite("/nonexistent/picture.png", 2)->brush->blend);
  EXPECT_EQ(0, LoadSprite("/nonexistent/picture.png", 4)->brush->blend);
}

TEST_F(RenderOrder, CameraSettingsAndListOrder) {
  // A new camera's viewport defaults to these globals, which is why they are reset at the end for
  // the other tests.
  graphics_width = 1024;
  graphics_height = 768;
  const auto cam = CreateCamera();
  EXPECT_EQ(1024, cam->vwidth);
  CameraViewport(cam, 0, 0, 800, 600);
  // The viewport y is flipped to count from the bottom: 768 - 0 - 600 = 168.
  EXPECT_EQ(168, cam->vy);
  CameraClsColor(cam, 255, 51, 0);
  // 51 / 255 = 0.2; clear colours are stored in 0 to 1.
  EXPECT_FLOAT_EQ(0.2f, cam->cls_g);
  EXPECT_EQ("Camera", EntityClass(cam));
  const auto second = CreateCamera();
  EXPECT_EQ(cam, camera_list.First());
  // Giving the second camera order 1 moves it ahead of the first in camera_list.
  EntityOrder(second, 1);
  EXPECT_EQ(second, camera_list.First());
  const auto copy = CopyEntity(cam);
  EXPECT_EQ(3, camera_list.Count());
  EXPECT_EQ(168, std::static_pointer_cast<TCamera>(copy)->vy);
  // Freeing the same camera twice is tolerated and leaves the count unchanged.
  FreeEntity(second);
  FreeEntity(second);
  EntityOrder(second, 2);  // a freed camera does not come back
  EXPECT_EQ(2, camera_list.Count());
  FreeEntity(cam);
  FreeEntity(copy);
  EXPECT_TRUE(camera_list.IsEmpty());
  graphics_width = graphics_height = 0;
}

TEST_F(RenderOrder, PivotsCopyShown) {
  const auto p = CreatePivot();
  EXPECT_EQ("Pivot", EntityClass(p));
  HideEntity(p);
  const auto c = CopyEntity(p);
  EXPECT_EQ(0, c->hide);
  EXPECT_EQ("Pivot", EntityClass(c));
}

// Texturing or painting a pivot kills the process with a message containing "not a mesh".
TEST_F(RenderOrder, FlatTexturingDemandsAMesh) {
  EXPECT_DEATH(EntityTexture(CreatePivot(), nullptr), "not a mesh");
  EXPECT_DEATH(PaintEntity(CreatePivot(), CreateBrush()), "not a mesh");
}

}  // namespace
