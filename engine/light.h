// TLight: one of the eight fixed-function OpenGL lights at an entity's place:
// directional (1), point (2) or spot (3), with colour, range and cone. Every
// light writes all of its OpenGL parameters each time the render pass updates
// it, so nothing depends on state that the 2D switch or a slot change loses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/entity.h"
#include "platform/core/object_list.h"

class TLight : public TEntity {
 public:
  int32_t light_type = 0;        // 1 directional, 2 point, 3 spot
  float range = 1.0f / 1000.0f;  // the reciprocal of the range: the linear attenuation
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  float inner_ang = 0.0f, outer_ang = 45.0f;  // half cone angles (degrees)
  // 1 while this light holds one of the OpenGL lights counted in lights_used;
  // copies share their source's lights and hold none.
  int32_t holds_gl_light = 0;

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // Sets the OpenGL light of the next slot for the current camera.
  int Update() override;
  int FreeEntity() override;

  // Null when every OpenGL light is in use.
  static std::shared_ptr<TLight> CreateLight(int type = 1, const std::shared_ptr<TEntity>& parent = nullptr);
  virtual int LightRange(float light_range);
  virtual int LightColor(float r, float g, float b);
  virtual int LightConeAngles(float inner, float outer);
};

// Every live light, in creation order; the render pass updates them in this order.
extern TList<TLight> light_list;
inline constexpr int32_t max_lights = 8;
// The OpenGL light names, slot by slot.
extern const std::array<uint32_t, 8> light_ids;
// OpenGL lights handed out (0..8).
extern int32_t lights_used;
// The slot the last updated light took (1..lights_used), rotating.
extern int32_t light_slot;
