// Definitions of the engine's world state.
#include "engine/world.h"

TList<TEntity> entity_list;
TList<TCamera> camera_list;
TList<TEntity> pick_list;
std::array<std::shared_ptr<TList<TEntity>>, kCollisionTypeSlots> collision_type_lists{};

float tformed_x = 0.0f;
float tformed_y = 0.0f;
float tformed_z = 0.0f;
