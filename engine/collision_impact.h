// TCollisionImpact: one contact recorded on an entity by the last collision
// pass (position, normal, time along the step, what was hit).
#pragma once

#include <cstdint>
#include <memory>

class TEntity;
class TSurface;

struct TCollisionImpact {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float nx = 0.0f;
  float ny = 0.0f;
  float nz = 0.0f;
  float time = 0.0f;
  std::shared_ptr<TEntity> ent;    // the entity hit
  std::shared_ptr<TSurface> surf;  // the surface hit, or Null
  int32_t tri = 0;
};
