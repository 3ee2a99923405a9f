// The engine's world state: the object lists every module shares and the
// results of the point/vector transforms. One set per process; the engine is
// single-threaded (callers serialise all use under their graphics lock).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/object_list.h"

class TEntity;
class TCamera;
class TTexture;
class TTextureFilter;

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

// --- display and drawing state (set by Graphics3D, GraphicsInit, AntiAlias) ---
extern int32_t graphics_width;
extern int32_t graphics_height;
extern int32_t graphics_depth;
extern int32_t graphics_mode;  // 0 or 1 full screen, 2 windowed
extern int32_t graphics_rate;
// Global ambient light, each 0..1.
extern float ambient_r;
extern float ambient_g;
extern float ambient_b;
// 1 when surfaces may be drawn from vertex buffer objects.
extern int32_t use_vbo;
// Full-scene anti-aliasing: on/off, passes per frame, the pass being drawn and
// the sub-pixel offsets of the passes.
extern int32_t aa_enabled;
extern int32_t aa_passes;
extern int32_t aa_pass;
inline constexpr int kMaxJitterPasses = 16;
extern std::array<std::array<float, 2>, kMaxJitterPasses> aa_jitter;
// 1 while front faces are drawn as lines (kept so the 2D switch can restore it).
extern int32_t wireframe_enabled;

// Every live texture in the order of creation, and the texture filters.
extern TList<TTexture> texture_cache_list;
extern TList<TTextureFilter> texture_filter_list;
