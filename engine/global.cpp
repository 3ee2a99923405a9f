// World-level operations: display start-up, the 3D state of a context,
// anti-aliasing passes, wireframe, ambient light and ClearWorld.
#include "engine/global.h"

#include <GL/glew.h>

#include <vector>

#include "engine/entity.h"
#include "engine/hardware_info.h"
#include "engine/jitter_sets.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "platform/core/program_error.h"
#include "platform/display/display.h"

namespace {

// The list lives in a function-local static, so it is built on first use and a hook can be added
// from another file's static initialisers whatever their order.
std::vector<void (*)()>& ClearWorldHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// PushMatrixStacks and PopMatrixStacks both walk these stacks in this order; each stack is saved
// on its own, so the order only has to match between them.
constexpr GLenum kStackModes[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};

}  // namespace

void Apply3DSettings() {
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
}

void AddClearWorldHook(void (*hook)()) {
  ClearWorldHooks().push_back(hook);
}

void PushMatrixStacks() {
  for (const GLenum mode : kStackModes) {
    // GetInfo sets hw_colour_matrix to 0 when selecting GL_COLOR raised a GL error, so that stack
    // is left out in both functions.
    if (mode == GL_COLOR && !THardwareInfo::hw_colour_matrix) continue;
    glMatrixMode(mode);
    glPushMatrix();
  }
  glMatrixMode(GL_MODELVIEW);
}

void PopMatrixStacks() {
  for (const GLenum mode : kStackModes) {
    if (mode == GL_COLOR && !THardwareInfo::hw_colour_matrix) continue;
    glMatrixMode(mode);
    glPopMatrix();
  }
  glMatrixMode(GL_MODELVIEW);
}

int TGlobal::Graphics3D(int width, int height, int depth, int mode, int rate) {
  // Full-screen modes get a 16-bit depth when none is asked for; any other mode passes depth 0 to
  // OpenGraphics.
  if (mode == 0 || mode == 1) {
    if (depth == 0) depth = 16;
  } else {
    depth = 0;
  }
  graphics_width = width;
  graphics_height = height;
  graphics_depth = depth;
  graphics_mode = mode;
  graphics_rate = rate;
  std::string reason;
  if (!OpenGraphics(width, height, depth, rate, kGraphicsBackBuffer | kGraphicsDepthBuffer | kGraphicsAccumBuffer,
                    &reason)) {
    ProgramError("Unable to open the 3D display: " + reason);
  }
  // A full-screen mode the screen lacks opens at the desktop's size instead.
  graphics_width = GraphicsWidth();
  graphics_height = GraphicsHeight();
  return GraphicsInit();
}

int TGlobal::GraphicsInit() {
  TTexture::TextureFilter("", kTexColour | kTexMipmapped);
  // glewExperimental is set before glewInit so GLEW loads entry points whether or not the
  // extension string lists them; GetInfo then needs the loaded functions and the current context.
  glewExperimental = GL_TRUE;
  glewInit();
  THardwareInfo::GetInfo();
  use_vbo = THardwareInfo::hw_vbo;
  // Saves the 2D layer's state. Begin2D pops exactly these pushes and End2D pushes them again, so
  // a push added here needs its match in both.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  PushMatrixStacks();
  EnableStates();
  Apply3DSettings();
  return 0;
}

int TGlobal::EnableStates() {
  for (const GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE}) {
    glEnable(capability);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  return 0;
}

int TGlobal::AntiAlias(int samples) {
  aa_enabled = 1;
  if (samples == 0) {
    aa_enabled = 0;
    return 0;
  }
  // One sample is treated as two, since JitterSet has no set for 1; a count with no set, such as
  // 7, turns anti-aliasing off and zeroes aa_passes.
  const JitterOffsets& set = JitterSet(samples == 1 ? 2 : samples);
  if (set.empty()) {
    aa_enabled = 0;
    aa_passes = 0;
    return 0;
  }
  aa_passes = static_cast<int32_t>(set.size());
  for (size_t i = 0; i < set.size(); ++i) aa_jitter[i] = set[i];
  return 0;
}

int TGlobal::Wireframe(int enable) {
  wireframe_enabled = enable != 0 ? 1 : 0;
  glPolygonMode(GL_FRONT, wireframe_enabled ? GL_LINE : GL_FILL);
  return 0;
}

int TGlobal::AmbientLight(float red, float green, float blue) {
  // Components come in as 0..255 and are kept as 0..1: 255 gives 1.0, 128 about 0.502.
  ambient_r = red / 255.0f;
  ambient_g = green / 255.0f;
  ambient_b = blue / 255.0f;
  return 0;
}

int TGlobal::ClearWorld(int entities, int /*brushes*/, int textures) {
  if (entities != 0) {
    // Walk a copy: freeing an entity unlinks it (and its children) from the list.
    for (const auto& entity : entity_list.ToArray()) {
      if (entity) entity->FreeEntity();
    }
    pick_list.Clear();
    // Hooks run only when entities are cleared, after every entity is freed and the pick list is
    // emptied.
    for (const auto hook : ClearWorldHooks()) hook();
  }
  if (textures != 0) {
    for (const auto& texture : texture_cache_list.ToArray()) {
      if (texture) texture->FreeTexture();
    }
  }
  return 0;
}
