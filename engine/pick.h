// TPick: finds the entity that a line, optionally thickened to a swept sphere,
// meets first among the pickable entities, and keeps the details of the last
// hit (position, normal, time, entity, surface, triangle) for the getters.
#pragma once

#include <cstdint>
#include <memory>

class TCamera;
class TEntity;
class TSurface;

// The last hit's details, in the caller's convention (z not negated), world space.
extern float picked_x, picked_y, picked_z;
extern float picked_nx, picked_ny, picked_nz;
extern float picked_time;
extern std::shared_ptr<TEntity> picked_ent;
extern std::shared_ptr<TSurface> picked_surf;
extern int32_t picked_tri;

// Type functions only; never instantiated.
class TPick {
 public:
  // Along the camera's view ray through a screen point (pixels from the display's
  // top-left), near plane to far plane, with the matrices of its last render.
  static std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>& camera, float x, float y);
  // From the entity's global position to range units along its local +z. A
  // pickable entity whose shape holds the start does not pick itself: a
  // line that starts inside a shape passes out through it unhit.
  static std::shared_ptr<TEntity> EntityPick(const std::shared_ptr<TEntity>& entity, float range);
  static std::shared_ptr<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
  // The same holds for a src whose shape holds its own position.
  static int EntityVisible(const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest);
  static float PickedX() { return picked_x; }
  static float PickedY() { return picked_y; }
  static float PickedZ() { return picked_z; }
  static float PickedNX() { return picked_nx; }
  static float PickedNY() { return picked_ny; }
  static float PickedNZ() { return picked_nz; }
  static float PickedTime() { return picked_time; }
  static std::shared_ptr<TEntity> PickedEntity() { return picked_ent; }
  static std::shared_ptr<TSurface> PickedSurface() { return picked_surf; }
  static int PickedTriangle() { return picked_tri; }
  // The nearest pickable entity that a sphere of the radius meets moving from
  // the first point to the second (radius 0: a plain line). A miss sets only
  // the entity (Null) and the time (1.0).
  static std::shared_ptr<TEntity> Pick(float x1, float y1, float z1, float x2, float y2, float z2, float radius);
};
