// TLight: creation, copying, freeing and the per-camera update.
#include "engine/light.h"

#include <GL/glew.h>

#include "engine/entity_copy.h"

// Holds every light created or copied; FreeEntity removes each from it.
TList<TLight> light_list;
const std::array<uint32_t, 8> light_ids = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                           GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};
int32_t lights_used = 0;
int32_t light_slot = 0;

std::shared_ptr<TLight> TLight::CreateLight(int type, const std::shared_ptr<TEntity>& parent) {
  // At most max_lights OpenGL lights are handed out; the ninth CreateLight returns null.
  if (lights_used >= max_lights) return nullptr;
  auto light = std::make_shared<TLight>();
  light->light_type = type;
  light->class_name = "Light";
  light->holds_gl_light = 1;
  lights_used += 1;
  // The new count picks the slot: the first light enables GL_LIGHT0, the third GL_LIGHT2.
  glEnable(light_ids[static_cast<size_t>(lights_used - 1)]);
  light_list.AddLast(light);
  EnterWorld(light, parent);
  return light;
}

std::shared_ptr<TEntity> TLight::CopyEntity(const std::shared_ptr<TEntity>& parent) {
  auto copy = std::make_shared<TLight>();
  copy->light_type = light_type;
  copy->range = range;
  copy->red = red;
  copy->green = green;
  copy->blue = blue;
  copy->inner_ang = inner_ang;
  copy->outer_ang = outer_ang;
  light_list.AddLast(copy);
  CopyEntityBase(*this, copy, parent);
  return copy;
}

int TLight::FreeEntity() {
  TEntity::FreeEntity();
  light_list.Remove(std::static_pointer_cast<TLight>(shared_from_this()));
  // Only a light that took an OpenGL light gives one back, and only once.
  if (holds_gl_light == 1 && lights_used > 0) {
    lights_used -= 1;
    // The highest slot in use is turned off, not one tied to this light: slots are not owned, and
    // Update hands them out in turn.
    glDisable(light_ids[static_cast<size_t>(lights_used)]);
  }
  holds_gl_light = 0;
  return 0;
}

int TLight::LightRange(float light_range) {
  // Stores the reciprocal: LightRange(500) gives 0.002, the linear attenuation Update writes for
  // point and spot lights.
  range = 1.0f / light_range;
  return 0;
}

int TLight::LightColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

int TLight::LightConeAngles(float inner, float outer) {
  // Full cone angles are halved because GL_SPOT_CUTOFF is a half angle: LightConeAngles(30, 90)
  // gives a 45 degree cutoff.
  inner_ang = inner / 2.0f;
  outer_ang = outer / 2.0f;
  return 0;
}

int TLight::Update() {
  if (lights_used == 0) return 0;
  // Each call takes the next slot and wraps to 1 after lights_used, so updating lights_used live
  // lights in list order gives each its own slot.
  light_slot += 1;
  if (light_slot > lights_used) light_slot = 1;
  const GLenum id = light_ids[static_cast<size_t>(light_slot - 1)];
  if (Hidden() == 1) {
    glDisable(id);
    return 0;
  }
  glEnable(id);
  // The light's matrix goes onto the current modelview so the position and spot direction, given
  // in the light's own space, are transformed by it; the pop restores the matrix for the next
  // light.
  glPushMatrix();
  glMultMatrixf(mat.Data());
  const bool positional = light_type > 1;
  // Directional lights use w = 0 with local (0, 0, 1) as their direction; point and spot lights
  // use w = 1 at their local origin.
  const GLfloat position[4] = {0.0f, 0.0f, positional ? 0.0f : 1.0f, positional ? 1.0f : 0.0f};
  glLightfv(id, GL_POSITION, position);
  const GLfloat diffuse[4] = {red, green, blue, 1.0f};
  glLightfv(id, GL_DIFFUSE, diffuse);
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(id, GL_SPECULAR, specular);
  // Every parameter is written each time: a slot may have served another kind
  // of light last, and the 2D switch restores the lights' creation-time state.
  glLightf(id, GL_CONSTANT_ATTENUATION, positional ? 0.0f : 1.0f);
  glLightf(id, GL_LINEAR_ATTENUATION, positional ? range : 0.0f);
  glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
  if (light_type == 3) {
    const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
    glLightfv(id, GL_SPOT_DIRECTION, direction);
    glLightf(id, GL_SPOT_CUTOFF, outer_ang);
    glLightf(id, GL_SPOT_EXPONENT, 10.0f);
  } else {
    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    glLightf(id, GL_SPOT_EXPONENT, 0.0f);
  }
  glPopMatrix();
  return 0;
}
