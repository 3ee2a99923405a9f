// The inspector without a display: its text is collected from the sink and its
// key presses are scripted, so selection, paging, markers and every page's
// lines are checked against the scene that produced them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/brush.h"
#include "engine/camera.h"
#include "engine/debug_dumps.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "tests/engine/test_entity.h"

namespace {

// Every line the inspector sends to the sink is collected here in order; Frame clears it before
// each frame.
DebugLines drawn;
// Maps a key code to the number of presses not yet read.
std::map<int32_t, int> presses;

// This matches the text sink's signature, so the inspector's text can be checked without a
// display.
int CollectText(int x, int y, const std::string& text) {
  drawn.push_back({x, y, text});
  return 0;
}

// A key that was never pressed reads 0. A read sets the count back to 0, so a press affects one
// inspector frame only.
int32_t ScriptedKeyHit(int32_t key) {
  const auto it = presses.find(key);
  if (it == presses.end()) return 0;
  const int hits = it->second;  // like KeyHit: the presses since the last read
  it->second = 0;
  return hits;
}

// The text drawn at (x, y), or "<none>".
std::string At(const DebugLines& lines, int x, int y) {
  // The first line drawn at that point wins.
  for (const auto& l : lines) {
    if (l.x == x && l.y == y) return l.text;
  }
  return "<none>";
}

// This needs a whole text to match, wherever it is drawn.
bool Has(const DebugLines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const DebugLine& l) { return l.text == text; });
}

class Inspector : public EngineWorld {
 protected:
  // The inspector's selection, page and marker flags outlive a test, so each test starts at child
  // 0, surface 0, page 1 with markers shown.
  void SetUp() override {
    debug_child = 0;
    debug_surface = 0;
    debug_page = 1;
    debug_markers = 1;
    drawn.clear();
    presses.clear();
    SetDebugTextSink(&CollectText);
    SetDebugKeySource(&ScriptedKeyHit);
  }
  // The sink and key source are unhooked before the world is torn down.
  void TearDown() override {
    SetDebugTextSink(nullptr);
    SetDebugKeySource(nullptr);
    EngineWorld::TearDown();
  }

  // One inspector frame with the given keys pressed once each.
  std::shared_ptr<TEntity> Frame(const std::shared_ptr<TEntity>& e, std::initializer_list<int32_t> keys = {},
                                 const std::shared_ptr<TCamera>& cam = nullptr) {
    // Presses add up, so a key listed twice counts as two presses.
    for (const int32_t k : keys) presses[k] += 1;
    drawn.clear();
    return TDebug::DebugEntity(e, cam);
  }

  // A triangle-per-surface mesh with the given number of surfaces.
  static std::shared_ptr<TMesh> Mesh(int surfaces) {
    // Every surface gets the same three vertices and one triangle.
    auto m = TMesh::CreateMesh();
    for (int s = 0; s < surfaces; ++s) {
      const auto surf = m->CreateSurface();
      surf->AddVertex(0, 0, 0);
      surf->AddVertex(1, 0, 0);
      surf->AddVertex(0, 1, 0);
      surf->AddTriangle(0, 1, 2);
    }
    return m;
  }
};

// The counts are drawn 20 pixels apart from y 120. The sprite is counted under Meshes as well as
// Sprites.
TEST_F(Inspector, WorldCountsEachKindOfEntity) {
  TCamera::CreateCamera();
  TPivot::CreatePivot();
  TSprite::CreateSprite();
  const DebugLines lines = DebugWorldLines();
  EXPECT_EQ(lines, (DebugLines{{0, 120, "Entities: 3"},
                               {0, 140, "Cameras: 1"},
                               {0, 160, "Lights: 0"},
                               {0, 180, "Pivots: 1"},
                               {0, 200, "Meshes: 1"},
                               {0, 220, "Sprites: 1"},
                               {0, 240, "Bones: 0"}}));
}

// A null entity gives null back and draws nothing, even with a key pressed.
TEST_F(Inspector, NullEntitySelectsNothingAndDrawsNothing) {
  EXPECT_EQ(Frame(nullptr, {kKeyPadPlus}), nullptr);
  EXPECT_TRUE(drawn.empty());
}

// Descendants are numbered depth first: root is 0, a is 1 and b is 2.
TEST_F(Inspector, SelectionWalksDescendantsAndStaysInRange) {
  const auto root = TPivot::CreatePivot();
  root->NameEntity("root");
  const auto a = TPivot::CreatePivot(root);
  a->NameEntity("a");
  const auto b = TPivot::CreatePivot(a);  // depth first: a is 1, b is 2
  b->NameEntity("b");

  EXPECT_EQ(Frame(root), root);
  EXPECT_EQ(At(drawn, 0, 0), "Entity: 0/2. Name: root. Class: Pivot");
  EXPECT_EQ(Frame(root, {kKeyPadPlus}), a);
  // Five presses in all would reach 5, but the selection stops at the last descendant, 2; likewise
  // minus stops at 0.
  for (int i = 0; i < 4; ++i) Frame(root, {kKeyPadPlus});
  EXPECT_EQ(debug_child, 2);
  EXPECT_EQ(Frame(root), b);
  EXPECT_EQ(At(drawn, 0, 0), "Entity: 2/2. Name: b. Class: Pivot");
  for (int i = 0; i < 4; ++i) Frame(root, {kKeyPadMinus});
  EXPECT_EQ(Frame(root), root);
  EXPECT_EQ(debug_child, 0);

  // The entity selected when a frame starts is painted white.
  Frame(root, {kKeyPadPlus});
  // The colour is set after a has been selected. The next frame paints it white again, so green
  // goes back to 1.
  a->EntityColor(255, 0, 0);
  Frame(root);
  EXPECT_FLOAT_EQ(a->brush->green, 1.0f);
}

// A mesh shows the sphere and the overlay. A pivot hides both, and asking it for page 2 gives only
// a message at y 80, with no page title at y 40.
TEST_F(Inspector, PivotHidesMarkersAndHasNoSurfacePage) {
  const auto mesh = Mesh(1);
  Frame(mesh);
  EXPECT_EQ(debug_sphere->Hidden(), 0);
  EXPECT_EQ(debug_overlay->Hidden(), 0);

  const auto pivot = TPivot::CreatePivot();
  Frame(pivot, {kKeyPad0 + 2});
  EXPECT_EQ(debug_surface, 0);
  EXPECT_EQ(debug_sphere->Hidden(), 1);
  EXPECT_EQ(debug_overlay->Hidden(), 1);
  EXPECT_EQ(At(drawn, 0, 80), "Entity is not a mesh!");
  EXPECT_EQ(At(drawn, 0, 40), "<none>");
}

// Divide moves the surface selection to 1 and multiply steps it up, stopping at the surface count.
// Three presses therefore end at 2 of 2. "Vertices: 3/6" is the selected surface's count over the
// mesh total.
TEST_F(Inspector, SurfaceSelectionAndSurfacePage) {
  const auto mesh = Mesh(2);
  mesh->PositionEntity(5, 0, 0);
  Frame(mesh, {kKeyPad0 + 2, kKeyPadDivide});
  EXPECT_EQ(debug_surface, 1);
  for (int i = 0; i < 3; ++i) Frame(mesh, {kKeyPadMultiply});
  EXPECT_EQ(debug_surface, 2);
  EXPECT_EQ(At(drawn, 0, 40), "2. Surface Info");
  EXPECT_EQ(At(drawn, 0, 80), "Surface 2/2");
  EXPECT_EQ(At(drawn, 0, 100), "Vertices: 3/6");
  EXPECT_EQ(At(drawn, 0, 120), "Triangles: 1/2");
  EXPECT_TRUE(At(drawn, 0, 160).starts_with("Alpha Enabled: "));
  EXPECT_TRUE(At(drawn, 0, 200).starts_with("Surf Vmin: "));

  // The overlay copies the selected surface in world space.
  ASSERT_EQ(debug_overlay_surf->CountTriangles(), 1);
  ASSERT_EQ(debug_overlay_surf->CountVertices(), 3);
  // The overlay vertices are shifted by the mesh position of 5: vertex 0 at x 0 becomes 5, and
  // vertex 1 at x 1 becomes 6.
  EXPECT_FLOAT_EQ(debug_overlay_surf->VertexX(0), 5.0f);
  EXPECT_FLOAT_EQ(debug_overlay_surf->VertexX(1), 6.0f);
  EXPECT_EQ(debug_overlay->order, -99);

  // A mesh without surfaces shows "No surface" and no overlay.
  const auto empty = TMesh::CreateMesh();
  // A mesh without surfaces puts the surface selection back to 0.
  Frame(empty);
  EXPECT_EQ(debug_surface, 0);
  EXPECT_EQ(At(drawn, 0, 80), "No surface");
  EXPECT_EQ(debug_overlay->Hidden(), 1);
}

TEST_F(Inspector, PositionPageTidiesTinyValues) {
  // With 8 decimals, 0.00005 would print as 0.00005000. The expected "0.00000000" shows that
  // values this small are drawn as zero.
  const auto pivot = TPivot::CreatePivot();
  pivot->PositionEntity(0.00005f, 2.0f, -3.0f);
  const DebugLines lines = EntityInfo1Lines(*pivot);
  EXPECT_EQ(At(lines, 0, 40), "1. Entity Position Info");
  EXPECT_EQ(At(lines, 0, 80), "Global:");
  EXPECT_EQ(At(lines, 0, 100), "X: 0.00000000");
  EXPECT_EQ(At(lines, 0, 120), "Y: 2.00000000");
  EXPECT_EQ(At(lines, 0, 140), "Z: -3.00000000");
  EXPECT_EQ(At(lines, 0, 240), "Local:");
  EXPECT_EQ(At(lines, 0, 260), "X: 0.00000000");
  EXPECT_EQ(At(lines, 0, 360), "Roll: 0.00000000");
  // Matrix line c holds grid[0..3][c]: the translation is the fourth column.
  EXPECT_EQ(At(lines, 0, 400), "1.00000000");
  // The fourth column is drawn at x 300, one row per 20 pixels from y 400: x is tidied to 0, y is
  // 2, and z is whatever the matrix stores, formatted the same way.
  EXPECT_EQ(At(lines, 300, 400), "0.00000000");
  EXPECT_EQ(At(lines, 300, 420), "2.00000000");
  EXPECT_EQ(At(lines, 300, 440), DebugFloat(pivot->mat.grid[3][2]));
}

// The surface brush is drawn in the column at x 0 and the entity brush at x 200. Each texture slot
// takes three lines, 60 pixels apart per slot, so the empty slot 0 leaves y 240 blank and slot 1
// starts at y 300.
TEST_F(Inspector, BrushPageShowsBothColumnsAndUsedTextureSlots) {
  const auto mesh = Mesh(1);
  const auto surf = mesh->GetSurface(1);
  auto tex = std::make_shared<TTexture>();
  tex->file = "wood.png";
  tex->flags = 9;
  tex->blend = 3;
  surf->brush->name = "bark";
  surf->brush->tex[1] = tex;
  mesh->EntityColor(255, 0, 0);

  const DebugLines lines = EntityInfo3Lines(*mesh, surf, 1);
  EXPECT_EQ(At(lines, 0, 40), "3. Brush Info");
  EXPECT_EQ(At(lines, 0, 80), "Surface 1/1 Brush:");
  EXPECT_EQ(At(lines, 0, 100), "Name: bark");
  EXPECT_EQ(At(lines, 0, 200), "Blend: 0");
  EXPECT_EQ(At(lines, 0, 240), "<none>");  // slot 0 is empty
  EXPECT_EQ(At(lines, 0, 300), "Tex1 Name: wood.png");
  EXPECT_EQ(At(lines, 0, 320), "Tex1 Flags: 9");
  EXPECT_EQ(At(lines, 0, 340), "Tex1 Blend: 3");
  EXPECT_EQ(At(lines, 200, 80), "Entity Brush:");
  EXPECT_EQ(At(lines, 200, 120), "Red: 1.00000000");
  EXPECT_EQ(At(lines, 200, 140), "Green: 0.00000000");

  // Null brushes give "No brush" in each column, and a null surface gives "No surface".
  surf->brush = nullptr;
  mesh->brush = nullptr;
  const DebugLines bare = EntityInfo3Lines(*mesh, surf, 1);
  EXPECT_EQ(At(bare, 0, 100), "No brush");
  EXPECT_EQ(At(bare, 200, 100), "No brush");
  EXPECT_EQ(At(EntityInfo3Lines(*mesh, nullptr, 0), 0, 100), "No surface");
}

// Keys 4 and 5 both show the camera page. The last frame presses no key but stays on that page,
// and with no camera it shows the message instead.
TEST_F(Inspector, PagesFourAndFiveShowTheCameraPage) {
  const auto pivot = TPivot::CreatePivot();
  const auto cam = TCamera::CreateCamera();
  for (const int32_t key : {kKeyPad0 + 4, kKeyPad0 + 5}) {
    Frame(pivot, {key}, cam);
    EXPECT_EQ(At(drawn, 0, 40), "3. Camera Info");
    EXPECT_TRUE(At(drawn, 0, 80).starts_with("EntityInView: "));
  }
  Frame(pivot);
  EXPECT_EQ(At(drawn, 0, 80), "Camera entity not specified!");
}

// Keypad 0 toggles debug_markers, which hides or shows the sphere and the overlay, while the "X"
// and "O" labels are drawn either way.
TEST_F(Inspector, KeypadZeroTogglesShapeMarkersButNotLabels) {
  const auto mesh = Mesh(1);
  const auto cam = TCamera::CreateCamera();
  Frame(mesh, {kKeyPad0}, cam);
  EXPECT_EQ(debug_markers, 0);
  EXPECT_EQ(debug_sphere->Hidden(), 1);
  EXPECT_EQ(debug_overlay->Hidden(), 1);
  EXPECT_TRUE(Has(drawn, "X"));
  EXPECT_TRUE(Has(drawn, "O"));
  Frame(mesh, {kKeyPad0}, cam);
  EXPECT_EQ(debug_markers, 1);
  EXPECT_EQ(debug_sphere->Hidden(), 0);
  EXPECT_EQ(debug_overlay->Hidden(), 0);
}

// The bounds centre (0.5, 0.5, 0), scaled by (1, 3, 2) and moved by 10 in x, lands at (10.5, 1.5).
// The radius is |cull_radius| times the largest scale, 3.
TEST_F(Inspector, SphereCoversTheBoundsWithTheLargestScale) {
  const auto mesh = Mesh(1);
  mesh->PositionEntity(10, 0, 0);
  mesh->ScaleEntity(1, 3, 2);
  mesh->GetBounds();
  Frame(mesh);
  const float r = std::fabs(mesh->cull_radius) * 3.0f;
  EXPECT_NEAR(debug_sphere->EntityScaleX(), r, 1e-4f);
  EXPECT_NEAR(debug_sphere->EntityX(1), 10.5f, 1e-4f);
  EXPECT_NEAR(debug_sphere->EntityY(1), 1.5f, 1e-4f);
}

TEST_F(Inspector, MarkersFreedWithTheWorldAreMadeAnew) {
  Frame(Mesh(1));
  const auto old_sphere = debug_sphere;
  // The loop runs over a copied array rather than the live list its entries are freed from.
  for (const auto& e : entity_list.ToArray()) {
    if (e) e->FreeEntity();
  }
  const auto mesh = Mesh(1);
  // The markers were freed along with the world, so this frame makes new ones and shows them
  // again.
  EXPECT_EQ(Frame(mesh), mesh);
  EXPECT_NE(debug_sphere, old_sphere);
  EXPECT_EQ(debug_sphere->Hidden(), 0);
  EXPECT_EQ(DebugWorldLines()[0].text, "Entities: 3");  // the mesh and the two markers
}

// 22000 triangles would need 66000 overlay vertices. The overlay stops at 21845 triangles, because
// 21845 × 3 = 65535 vertices.
TEST_F(Inspector, OverlayOfAHugeSurfaceStaysWithinSixteenBitIndices) {
  auto mesh = TMesh::CreateMesh();
  const auto surf = mesh->CreateSurface();
  surf->AddVertex(0, 0, 0);
  surf->AddVertex(1, 0, 0);
  surf->AddVertex(0, 1, 0);
  for (int t = 0; t < 22000; ++t) surf->AddTriangle(0, 1, 2);
  Frame(mesh);
  EXPECT_EQ(debug_overlay_surf->CountTriangles(), 21845);
  EXPECT_EQ(debug_overlay_surf->CountVertices(), 65535);
}

}  // namespace
