// The flat interface of the collision rules and the world update.
#include "engine/api.h"
#include "engine/global.h"

int Collisions(int src_type, int des_type, int method, int response) {
  return TGlobal::Collisions(src_type, des_type, method, response);
}

int ClearCollisions() {
  return TGlobal::ClearCollisions();
}

int UpdateWorld(float speed) {
  return TGlobal::UpdateWorld(speed);
}
