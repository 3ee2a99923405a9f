// TGlobal::UpdateWorld: the collision pass first, so animation poses the
// entities where their collisions left them.
#include "engine/world_update.h"

#include "engine/collision_pass.h"
#include "engine/global.h"

int UpdateAnimations(float /*speed*/) {
  return 0;
}

int TGlobal::UpdateWorld(float speed) {
  UpdateCollisions();
  UpdateAnimations(speed);
  return 0;
}
