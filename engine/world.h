// The engine's world state: the object lists every module shares and the
// results of the point/vector transforms. One set per process; the engine is
// single-threaded (callers serialise all use under their graphics lock).
#pragma once

#include <array>
#include <memory>

#include "platform/object_list.h"

class TEntity;
class TCamera;

// Every live entity, kept in EntityOrder order by EntityListAdd.
extern TList<TEntity> entity_list;
// Every live camera, in the same order rule; cameras render in this order.
extern TList<TCamera> camera_list;
// Entities with a pick mode other than 0.
extern TList<TEntity> pick_list;
// Entities by collision type 1..99; a slot's list is made when the first entity takes that type.
inline constexpr int kCollisionTypeSlots = 100;
extern std::array<std::shared_ptr<TList<TEntity>>, kCollisionTypeSlots> collision_type_lists;

// Results of TFormPoint, TFormVector and TFormNormal.
extern float tformed_x;
extern float tformed_y;
extern float tformed_z;
