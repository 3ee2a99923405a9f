// The render pass: every camera in camera_list draws the meshes it can see in
// the engine's draw order; anti-aliasing repeats the pass with jittered
// projections into the accumulation buffer.
#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine_error.h"
#include "engine/global.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/render_list.h"
#include "engine/world.h"

namespace {

// One list for every frame: cleared, never freed, so drawing allocates nothing
// once it has seen its largest scene.
TRenderList& FrameList() {
  static TRenderList list;
  return list;
}

void FadeMesh(const TCamera& camera, TMesh& mesh) {
  const float dx = camera.mat.grid[3][0] - mesh.mat.grid[3][0];
  const float dy = camera.mat.grid[3][1] - mesh.mat.grid[3][1];
  const float dz = camera.mat.grid[3][2] - mesh.mat.grid[3][2];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d > mesh.fade_near && d < mesh.fade_far) {
    mesh.fade_alpha = (d - mesh.fade_near) / (mesh.fade_far - mesh.fade_near);
  } else if (d >= mesh.fade_far) {
    mesh.fade_alpha = 1.0f;
  } else {
    mesh.fade_alpha = 0.0f;
  }
}

float DistanceSquared(const TEntity& a, const TEntity& b) {
  const float dx = a.mat.grid[3][0] - b.mat.grid[3][0];
  const float dy = a.mat.grid[3][1] - b.mat.grid[3][1];
  const float dz = a.mat.grid[3][2] - b.mat.grid[3][2];
  return dx * dx + dy * dy + dz * dz;
}

// The meshes of one frame that are shown and not fully transparent, in entity
// order; kept between frames, so collecting them allocates nothing.
std::vector<TMesh*>& FrameCandidates() {
  static std::vector<TMesh*> meshes;
  return meshes;
}

void Prefetch(const void* p) {
  __builtin_prefetch(p);
}

// Entities sit scattered on the heap and every test waits on its entity: the
// walk requests each list node one step, each entity kEntityLookahead steps
// and its brush half as many steps before it gets there.
constexpr int kEntityLookahead = 4;

template <class Visit>
void WalkEntities(const TList<TEntity>& list, Visit visit) {
  const auto end = list.end();
  auto entity_ahead = list.begin();
  auto brush_ahead = list.begin();
  for (int k = 0; k < kEntityLookahead && entity_ahead != end; ++k) ++entity_ahead;
  for (int k = 0; k < kEntityLookahead / 2 && brush_ahead != end; ++k) ++brush_ahead;
  for (auto it = list.begin(); it != end; ++it) {
    if (entity_ahead != end) {
      if (const TEntity* e = entity_ahead->get()) {
        Prefetch(e);
        Prefetch(&e->brush);
      }
      ++entity_ahead;
      if (entity_ahead != end) Prefetch(&*entity_ahead);
    }
    if (brush_ahead != end) {
      if (const TEntity* e = brush_ahead->get()) Prefetch(e->brush.get());
      ++brush_ahead;
    }
    visit(it->get());
  }
}

// Before the i-th mesh, asks for level l of the mesh levels - l places ahead.
void PrefetchAhead(const std::vector<TMesh*>& meshes, size_t i, int levels) {
  for (int level = 0; level < levels; ++level) {
    const size_t ahead = i + static_cast<size_t>(levels - level);
    if (ahead < meshes.size()) PrefetchDrawData(*meshes[ahead], level);
  }
}

void DrawCameras() {
  for (const auto& camera : camera_list) {
    if (camera && camera->Hidden() == 0) TGlobal::RenderCamera(camera);
  }
}

}  // namespace

int TGlobal::RenderWorld() {
  if (aa_enabled != 0) return RenderWorldAA();
  DrawCameras();
  return 0;
}

int TGlobal::RenderWorldAA() {
  // The accumulation buffer ignores nothing the scissor box cuts away, and the
  // box is whatever the last camera left: open it to the whole display for the
  // clear and each accumulation.
  const auto whole_display = [] { glScissor(0, 0, graphics_width, graphics_height); };
  whole_display();
  glClear(GL_ACCUM_BUFFER_BIT);
  for (aa_pass = 0; aa_pass < aa_passes; ++aa_pass) {
    DrawCameras();
    whole_display();
    glAccum(GL_ACCUM, 1.0f / static_cast<float>(aa_passes));
  }
  aa_pass = 0;
  glAccum(GL_RETURN, 1.0f);
  glFlush();
  return 0;
}

int TGlobal::RenderCamera(const std::shared_ptr<TCamera>& camera_ptr) {
  TCamera& camera = Need(camera_ptr, "RenderCamera");
  camera.Update();
  for (const auto& light : light_list) {
    if (light) light->Update();
  }
  std::vector<TMesh*>& candidates = FrameCandidates();
  candidates.clear();
  WalkEntities(entity_list, [&candidates](TEntity* entity) {
    auto* mesh = dynamic_cast<TMesh*>(entity);
    if (mesh == nullptr) return;
    if (mesh->Hidden() == 1 || !mesh->brush || mesh->brush->alpha == 0.0f) return;
    candidates.push_back(mesh);
  });
  TRenderList& list = FrameList();
  list.Clear();
  for (size_t i = 0; i < candidates.size(); ++i) {
    PrefetchAhead(candidates, i, kStatePrefetchLevels);
    TMesh* mesh = candidates[i];
    mesh->GetBounds();
    // 0 means outside a plane. Any positive value is a sphere in view, however
    // little it reaches past the near plane: cutting the value to an integer
    // would drop small meshes close to the camera, such as on-screen buttons
    // a unit in front of it.
    if (!(camera.MeshInFrustum(*mesh) > 0.0f)) continue;
    if (mesh->auto_fade == 1) FadeMesh(camera, *mesh);
    mesh->alpha_order = mesh->Alpha() == 1 ? DistanceSquared(camera, *mesh) : 0.0f;
    list.Add(mesh);
    // Each mesh's camera-facing set-up depends on nothing but the mesh and the
    // camera, so it is done while the mesh is at hand rather than in a second
    // walk over the sorted list.
    mesh->PrepareForCamera(camera);
  }
  list.Finish();
  BeginMeshBatch();
  const std::vector<TMesh*>& items = list.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    PrefetchAhead(items, i, kDrawPrefetchLevels);
    items[i]->Update();
  }
  EndMeshBatch();
  return 0;
}

int TGlobal::AutoFade(const std::shared_ptr<TCamera>& camera, const std::shared_ptr<TMesh>& mesh) {
  FadeMesh(Need(camera, "AutoFade"), Need(mesh, "AutoFade"));
  return 0;
}

int TGlobal::RenderListAdd(const std::shared_ptr<TMesh>& mesh, TList<TMesh>& list) {
  const TMesh& m = Need(mesh, "RenderListAdd");
  const auto at = RenderInsertPoint(list.begin(), list.end(), m.order, m.alpha_order,
                                    [](TList<TMesh>::Link it) -> const TEntity& { return **it; });
  list.InsertBeforeLink(mesh, at);
  return 0;
}

int TGlobal::UpdateSprites(const std::shared_ptr<TCamera>& camera, TList<TMesh>& list) {
  const TCamera& cam = Need(camera, "UpdateSprites");
  for (const auto& mesh : list) {
    if (mesh) mesh->PrepareForCamera(cam);
  }
  return 0;
}
