// Definitions of the engine's world state.
#include "engine/world.h"

TList<TEntity> entity_list;
TList<TCamera> camera_list;
TList<TEntity> pick_list;
// Each slot starts null, so readers must check a type's list before use.
std::array<std::shared_ptr<TList<TEntity>>, kCollisionTypeSlots> collision_type_lists{};

float tformed_x = 0.0f;
float tformed_y = 0.0f;
float tformed_z = 0.0f;

// Display values stay zero until graphics are set up.
int32_t graphics_width = 0;
int32_t graphics_height = 0;
int32_t graphics_depth = 0;
int32_t graphics_mode = 0;
int32_t graphics_rate = 0;
float ambient_r = 0.0f;
float ambient_g = 0.0f;
float ambient_b = 0.0f;
int32_t use_vbo = 0;
int32_t aa_enabled = 0;
int32_t aa_passes = 0;
int32_t aa_pass = 0;
std::array<std::array<float, 2>, kMaxJitterPasses> aa_jitter{};
int32_t wireframe_enabled = 0;

// Namespace-scope objects, constructed before main in this file's order and shared through the
// extern declarations.
TList<TTexture> texture_cache_list;
TList<TTextureFilter> texture_filter_list;
