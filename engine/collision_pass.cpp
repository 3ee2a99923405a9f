// The collision pass (see collision_pass.h).
#include "engine/collision_pass.h"

#include <memory>

#include "engine/collision/collision.h"
#include "engine/collision_rules.h"
#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/world.h"

namespace {

// The kit records every pass reuses: the mover's position, old position and
// radii, and a target's transform.
struct PassRecords {
  ColVector position;
  ColVector old_position;
  ColVector radii;
  ColVector row_i, row_j, row_k;
  ColMatrix matrix;
  ColVector translation;
  ColTransform transform;
};

// Records hands out one function-local static, so SweepStep and MoveWithCollisions write into the
// same records. The transform is rewritten for each target just before that target's test.
PassRecords& Records() {
  static PassRecords records;
  return records;
}

// Returns null for a type outside 0 to kCollisionTypeSlots - 1, or for an empty slot, so callers
// skip both cases with one check. The pointer points into collision_type_lists and does not own
// it.
const std::shared_ptr<TList<TEntity>>* TypeList(int32_t type) {
  if (type < 0 || type >= kCollisionTypeSlots) return nullptr;
  const auto& slot = collision_type_lists[static_cast<size_t>(type)];
  return slot ? &slot : nullptr;
}

// The target's global matrix in the caller's convention (z not negated).
void SetTargetTransform(PassRecords& r, const TEntity& target) {
  // Each entry that pairs z with x or y changes sign, while the z-z entry keeps its sign. For
  // example, grid[2][2] = 1 stays 1, grid[0][2] = 0.5 becomes -0.5, and a translation grid[3][2] =
  // 5 becomes -5.
  const auto& g = target.mat.grid;
  col_vector_set(&r.row_i, g[0][0], g[0][1], -g[0][2]);
  col_vector_set(&r.row_j, g[1][0], g[1][1], -g[1][2]);
  col_vector_set(&r.row_k, -g[2][0], -g[2][1], g[2][2]);
  col_matrix_set(&r.matrix, &r.row_i, &r.row_j, &r.row_k);
  col_vector_set(&r.translation, g[3][0], g[3][1], -g[3][2]);
  col_transform_set(&r.transform, &r.matrix, &r.translation);
}

// A mesh's collider, built from its current surfaces when missing or stale;
// other entities have none.
const MeshCollider* ColliderOf(const std::shared_ptr<TEntity>& target) {
  // Returns null for targets that are not meshes and for meshes without a col_tree. TreeCheck runs
  // before c_col_tree is read.
  const auto mesh = std::dynamic_pointer_cast<TMesh>(target);
  if (!mesh || !mesh->col_tree) return nullptr;
  mesh->col_tree->TreeCheck(*mesh);
  return mesh->col_tree->c_col_tree;
}

struct StepHit {
  std::shared_ptr<TEntity> entity;
  int32_t response = 0;
};

// One sweep step: every target of every rule of the mover's type. The shared
// hit keeps only contacts no later than the one it holds, so the last success
// is the nearest contact.
StepHit SweepStep(const std::shared_ptr<TEntity>& mover, int32_t type, ColInfo* info, ColHit* hit) {
  PassRecords& r = Records();
  StepHit found;
  for (const auto& pair : collision_pair_list) {
    if (!pair || pair->src_type != type) continue;
    const auto* targets = TypeList(pair->des_type);
    if (!targets) continue;
    for (const auto& target : **targets) {
      // The mover check sits inside the loop. A mover that has not moved since its last pass skips
      // every target, so the step returns no entity and MoveWithCollisions stops at once.
      if (!target || target->Hidden() == 1 || target == mover || EntityMoved(*mover) == 0) continue;
      SetTargetTransform(r, *target);
      // Polygon tests get no target extents. Sphere and box tests get the target's radius_x and
      // its box as min corner (box_x, box_y, box_z) and max corner (min + w, h, d).
      if (pair->col_method != kColMethodPolygons) {
        col_info_set_target(info, target->radius_x, target->box_x, target->box_y, target->box_z,
                            target->box_x + target->box_w, target->box_y + target->box_h,
                            target->box_z + target->box_d);
      }
      // found is overwritten on each accepted test, so the response kept is the rule of the target
      // that gave the nearest contact.
      if (col_hit_test(info, hit, &r.transform, ColliderOf(target), pair->col_method) == 1) {
        found.entity = target;
        found.response = pair->response;
      }
    }
  }
  return found;
}

void RecordImpact(TEntity& mover, const std::shared_ptr<TEntity>& hit_entity) {
  TCollisionImpact impact;
  impact.x = col_picked_x();
  impact.y = col_picked_y();
  impact.z = col_picked_z();
  impact.nx = col_picked_nx();
  impact.ny = col_picked_ny();
  impact.nz = col_picked_nz();
  impact.time = col_picked_time();
  impact.ent = hit_entity;
  if (const auto mesh = std::dynamic_pointer_cast<TMesh>(hit_entity)) {
    impact.surf = mesh->GetSurface(col_picked_surface());
  }
  impact.tri = col_picked_triangle();
  mover.collision.push_back(std::move(impact));
  mover.no_collisions = static_cast<int32_t>(mover.collision.size());
}

void MoveWithCollisions(const std::shared_ptr<TEntity>& mover, int32_t type) {
  PassRecords& r = Records();
  TEntity& e = *mover;
  // The sweep runs from old_position (start) to the current global position (end). radii uses
  // radius_x for both x and z and radius_y for y.
  col_vector_set(&r.position, e.EntityX(1), e.EntityY(1), e.EntityZ(1));
  col_vector_set(&r.old_position, e.old_x, e.old_y, e.old_z);
  col_vector_set(&r.radii, e.radius_x, e.radius_y, e.radius_x);
  ColInfo* info = col_info_new(&r.position, &r.old_position, &r.radii);

  ColHit* hit = col_hit_new();
  // The loop has no count limit. It ends only when a step finds no entity or the response returns
  // 0. Each further round starts with a fresh hit, so no new contact is compared against the
  // previous contact's time.
  for (;;) {
    const StepHit step = SweepStep(mover, type, info, hit);
    if (!step.entity) break;
    const int32_t slides_on = col_respond(info, hit, step.response);
    RecordImpact(e, step.entity);
    if (slides_on == 0) break;
    col_hit_free(hit);
    hit = col_hit_new();
  }
  col_hit_free(hit);

  // The entity is placed only when col_final_position reports 1. The old position is then set to
  // wherever the entity now stands, so the next pass's EntityMoved compares against that.
  if (col_final_position(info) == 1) e.PositionEntity(col_final_x(), col_final_y(), col_final_z(), 1);
  col_info_free(info);
  e.old_x = e.EntityX(1);
  e.old_y = e.EntityY(1);
  e.old_z = e.EntityZ(1);
}

}  // namespace

// Exact float comparison: any change, however small, counts as a move.
int32_t EntityMoved(const TEntity& entity) {
  const bool moved =
      entity.EntityX(1) != entity.old_x || entity.EntityY(1) != entity.old_y || entity.EntityZ(1) != entity.old_z;
  return moved ? 1 : 0;
}

// Types run in slot order. Every mover's contacts are cleared before the hidden check, so a hidden
// mover also ends the pass with no contacts.
int UpdateCollisions() {
  for (int32_t type = 0; type < kCollisionTypeSlots; ++type) {
    const auto* movers = TypeList(type);
    if (!movers) continue;
    for (const auto& mover : **movers) {
      if (!mover) continue;
      mover->no_collisions = 0;
      mover->collision.clear();
      if (mover->Hidden() == 1) continue;
      MoveWithCollisions(mover, type);
    }
  }
  return 0;
}
