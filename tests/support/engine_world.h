// Empties the engine's world between tests that build entities without a
// display, so each test starts from no entity at all.
#pragma once

#include "engine/entity.h"
#include "engine/world.h"

// Frees every listed entity and empties the entity, camera and pick lists.
inline void FreeEveryEntity() {
  for (const auto& e : entity_list.ToArray()) {
    if (e) e->FreeEntity();
  }
  entity_list.Clear();
  camera_list.Clear();
  pick_list.Clear();
}
