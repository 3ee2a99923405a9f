// Picking: builds the pick line from a camera, an entity or two points, tests
// it against every pickable entity with the collision kit and keeps the
// nearest hit in the picked_* results.
#include "engine/pick.h"

#include <GL/glu.h>

#include "engine/camera.h"
#include "engine/collision/collision.h"
#include "engine/entity.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/world.h"

float picked_x = 0.0f, picked_y = 0.0f, picked_z = 0.0f;
float picked_nx = 0.0f, picked_ny = 0.0f, picked_nz = 0.0f;
float picked_time = 0.0f;
std::shared_ptr<TEntity> picked_ent;
std::shared_ptr<TSurface> picked_surf;
int32_t picked_tri = 0;

namespace {

// The kit records every pick reuses, made on the first pick and kept.
struct PickRecords {
  ColInfo* info = nullptr;
  ColLine* line = nullptr;
  ColVector* row_i = nullptr;
  ColVector* row_j = nullptr;
  ColVector* row_k = nullptr;
  ColMatrix* matrix = nullptr;
  ColVector* translation = nullptr;
  ColTransform* transform = nullptr;
};

PickRecords& Records() {
  static PickRecords records = [] {
    PickRecords r;
    const ColVector zero;
    r.info = col_info_new(&zero, &zero, &zero);
    r.line = col_line_new(0, 0, 0, 0, 0, 0);
    r.row_i = col_vector_new(1, 0, 0);
    r.row_j = col_vector_new(0, 1, 0);
    r.row_k = col_vector_new(0, 0, 1);
    r.matrix = col_matrix_new(r.row_i, r.row_j, r.row_k);
    r.translation = col_vector_new(0, 0, 0);
    r.transform = col_transform_new(r.matrix, r.translation);
    return r;
  }();
  return records;
}

// The entity's global matrix turned from the stored sense (z negated) into the
// caller's convention the kit works in.
void SetTransform(PickRecords& r, const TEntity& entity) {
  const auto& g = entity.mat.grid;
  col_vector_set(r.row_i, g[0][0], g[0][1], -g[0][2]);
  col_vector_set(r.row_j, g[1][0], g[1][1], -g[1][2]);
  col_vector_set(r.row_k, -g[2][0], -g[2][1], g[2][2]);
  col_matrix_set(r.matrix, r.row_i, r.row_j, r.row_k);
  col_vector_set(r.translation, g[3][0], g[3][1], -g[3][2]);
  col_transform_set(r.transform, r.matrix, r.translation);
}

const MeshCollider* ColliderOf(TEntity& entity) {
  auto* const mesh = dynamic_cast<TMesh*>(&entity);
  if (mesh == nullptr || !mesh->col_tree) return nullptr;
  mesh->col_tree->TreeCheck(*mesh);
  return mesh->col_tree->c_col_tree;
}

bool TestCandidate(PickRecords& r, TEntity& entity, float radius, ColHit* hit) {
  if (entity.pick_mode == 0 || entity.Hidden() == 1) return false;
  SetTransform(r, entity);
  if (entity.pick_mode != kColMethodPolygons) {
    col_info_set_target(r.info, entity.radius_x, entity.box_x, entity.box_y, entity.box_z, entity.box_x + entity.box_w,
                        entity.box_y + entity.box_h, entity.box_z + entity.box_d);
  }
  const MeshCollider* const collider = ColliderOf(entity);
  return col_pick_test(r.info, r.line, radius, hit, r.transform, collider, entity.pick_mode) == 1;
}

void ReadKitResults() {
  picked_x = col_picked_x();
  picked_y = col_picked_y();
  picked_z = col_picked_z();
  picked_nx = col_picked_nx();
  picked_ny = col_picked_ny();
  picked_nz = col_picked_nz();
  picked_time = col_picked_time();
  const auto* const mesh = dynamic_cast<const TMesh*>(picked_ent.get());
  // Surface 0 means a sphere or box hit: no surface.
  picked_surf = mesh != nullptr ? mesh->GetSurface(col_picked_surface()) : nullptr;
  picked_tri = col_picked_triangle();
}

// All ten results, for EntityVisible to put back.
struct SavedResults {
  float x = picked_x, y = picked_y, z = picked_z;
  float nx = picked_nx, ny = picked_ny, nz = picked_nz;
  float time = picked_time;
  std::shared_ptr<TEntity> ent = picked_ent;
  std::shared_ptr<TSurface> surf = picked_surf;
  int32_t tri = picked_tri;

  void Restore() const {
    picked_x = x;
    picked_y = y;
    picked_z = z;
    picked_nx = nx;
    picked_ny = ny;
    picked_nz = nz;
    picked_time = time;
    picked_ent = ent;
    picked_surf = surf;
    picked_tri = tri;
  }
};

void ForgetPickedEntity() {
  picked_ent = nullptr;
  picked_surf = nullptr;
}

const bool kClearWorldHookAdded = [] {
  AddClearWorldHook(ForgetPickedEntity);
  return true;
}();

void Miss() {
  picked_ent = nullptr;
  picked_time = 1.0f;
}

}  // namespace

std::shared_ptr<TEntity> TPick::Pick(float x1, float y1, float z1, float x2, float y2, float z2, float radius) {
  PickRecords& r = Records();
  Miss();
  col_line_set(r.line, x1, y1, z1, x2 - x1, y2 - y1, z2 - z1);
  ColHit* const hit = col_hit_new();
  // The shared hit only takes a contact no later than the one it holds, so the
  // last candidate that succeeds is the nearest (ties go to the later one).
  // Nothing in the loop changes the list, so it is walked in place (no copy per pick).
  for (const auto& entity : pick_list) {
    if (entity && TestCandidate(r, *entity, radius, hit)) picked_ent = entity;
  }
  col_hit_free(hit);
  if (!picked_ent) return nullptr;
  ReadKitResults();
  return picked_ent;
}

std::shared_ptr<TEntity> TPick::CameraPick(const std::shared_ptr<TCamera>& camera, float x, float y) {
  const double wy = static_cast<double>(graphics_height) - y;
  const GLint vp[4] = {camera->viewport[0], camera->viewport[1], camera->viewport[2], camera->viewport[3]};
  double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
  // A camera never rendered has no matrices to unproject with: nothing is under the point.
  if (gluUnProject(x, wy, 0.0, camera->mod_mat.data(), camera->proj_mat.data(), vp, &ax, &ay, &az) != GL_TRUE ||
      gluUnProject(x, wy, 1.0, camera->mod_mat.data(), camera->proj_mat.data(), vp, &bx, &by, &bz) != GL_TRUE) {
    Miss();
    return nullptr;
  }
  return Pick(static_cast<float>(ax), static_cast<float>(ay), -static_cast<float>(az), static_cast<float>(bx),
              static_cast<float>(by), -static_cast<float>(bz), 0.0f);
}

std::shared_ptr<TEntity> TPick::EntityPick(const std::shared_ptr<TEntity>& entity, float range) {
  TEntity::TFormPoint(0, 0, 0, entity, nullptr);
  const float ax = tformed_x, ay = tformed_y, az = tformed_z;
  TEntity::TFormPoint(0, 0, range, entity, nullptr);
  return Pick(ax, ay, az, tformed_x, tformed_y, tformed_z, 0.0f);
}

std::shared_ptr<TEntity> TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

int TPick::EntityVisible(const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest) {
  const SavedResults saved;
  const auto hit = Pick(src->EntityX(1), src->EntityY(1), src->EntityZ(1), dest->EntityX(1), dest->EntityY(1),
                        dest->EntityZ(1), 0.0f);
  saved.Restore();
  return hit && hit != dest ? 0 : 1;
}
