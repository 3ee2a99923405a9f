// The collision rules and their reset when the world is cleared.
#include "engine/collision_rules.h"

#include <memory>

#include "engine/global.h"

TList<TCollisionPair> collision_pair_list;

namespace {

void ClearCollisionRules() {
  TGlobal::ClearCollisions();
}

// The rules go with the entities they were made for.
const bool clear_world_hook_added = (AddClearWorldHook(ClearCollisionRules), true);

}  // namespace

int TGlobal::Collisions(int src_type, int des_type, int method, int response) {
  for (const auto& pair : collision_pair_list) {
    if (pair && pair->src_type == src_type && pair->des_type == des_type) {
      pair->col_method = method;
      pair->response = response;
      return 0;
    }
  }
  auto pair = std::make_shared<TCollisionPair>();
  pair->src_type = src_type;
  pair->des_type = des_type;
  pair->col_method = method;
  pair->response = response;
  collision_pair_list.AddLast(pair);
  return 0;
}

int TGlobal::ClearCollisions() {
  collision_pair_list.Clear();
  return 0;
}
