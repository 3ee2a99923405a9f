// The collision pass of a world update: every entity of a collision type that
// moved since the last pass is swept from where it was to where it is against
// the entities its rules name, placed where the response leaves it, and its
// contacts are recorded on it.
#pragma once

#include <cstdint>

class TEntity;

// 1 when the entity's global position differs (exactly) from where its last
// pass, EntityType or ResetEntity left it.
int32_t EntityMoved(const TEntity& entity);

// Run by TGlobal::UpdateWorld only. Returns 0.
int UpdateCollisions();
