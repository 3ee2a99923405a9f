// Forwarders of the flat interface for picking and its results.
#include "engine/api.h"
#include "engine/engine_error.h"
#include "engine/pick.h"

std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>& cam, float x, float y) {
  // Need is used here only as a check: its result is dropped, and the original pointer is passed
  // on to TPick.
  Need(cam, "CameraPick");
  return TPick::CameraPick(cam, x, y);
}
std::shared_ptr<TEntity> EntityPick(const std::shared_ptr<TEntity>& entity, float range) {
  Need(entity, "EntityPick");
  return TPick::EntityPick(entity, range);
}
// No object is involved, so nothing goes through Need; all seven values pass straight to TPick.
std::shared_ptr<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}
int EntityVisible(const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest) {
  // Both entities are checked, src first, before TPick runs.
  Need(src, "EntityVisible");
  Need(dest, "EntityVisible");
  return TPick::EntityVisible(src, dest);
}
float PickedX() {
  return TPick::PickedX();
}
float PickedY() {
  return TPick::PickedY();
}
float PickedZ() {
  return TPick::PickedZ();
}
float PickedNX() {
  return TPick::PickedNX();
}
float PickedNY() {
  return TPick::PickedNY();
}
float PickedNZ() {
  return TPick::PickedNZ();
}
float PickedTime() {
  return TPick::PickedTime();
}
std::shared_ptr<TEntity> PickedEntity() {
  return TPick::PickedEntity();
}
std::shared_ptr<TSurface> PickedSurface() {
  return TPick::PickedSurface();
}
int PickedTriangle() {
  return TPick::PickedTriangle();
}
