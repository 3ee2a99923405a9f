// TGlobal: the world-level operations of the engine: opening the 3D display,
// preparing a GL context for 3D drawing, anti-aliasing, wireframe, ambient
// light and clearing the world. Type functions only; the state they set lives
// in engine/world.h.
#pragma once

#include <memory>

#include "platform/core/object_list.h"

class TCamera;
class TMesh;

class TGlobal {
 public:
  // Opens the display (mode 0 or 1 full screen, 2 or any other a window) and
  // prepares it. A display that cannot be opened ends the program.
  static int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60);
  // Prepares the current context for 3D drawing, with the 2D layer's state saved.
  static int GraphicsInit();
  static int EnableStates();
  static int AntiAlias(int samples);
  static int Wireframe(int enable);
  static int AmbientLight(float red, float green, float blue);
  // Frees every entity and/or every cached texture (brushes free themselves).
  static int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);

  // --- the render pass (render.cpp) ---------------------------------------------
  // Draws every visible camera into the back buffer (no flip).
  static int RenderWorld();
  static int RenderWorldAA();
  static int RenderCamera(const std::shared_ptr<TCamera>& camera);
  static int AutoFade(const std::shared_ptr<TCamera>& camera, const std::shared_ptr<TMesh>& mesh);
  // Inserts a mesh into a render list by order, transparency and distance.
  static int RenderListAdd(const std::shared_ptr<TMesh>& mesh, TList<TMesh>& list);
  static int UpdateSprites(const std::shared_ptr<TCamera>& camera, TList<TMesh>& list);

  // --- collisions (collision_rules.cpp, collision_pass.cpp) -------------------
  // Adds the rule for moving type src against type des, or overwrites the
  // method and response of the rule already there for that pair.
  static int Collisions(int src_type, int des_type, int method, int response);
  static int ClearCollisions();
  // One world update: the collision pass, then the animation step.
  static int UpdateWorld(float speed = 1.0f);
};

// Modules that keep results about the world (collision rules, pick results)
// register a reset that ClearWorld runs when it frees the entities.
void AddClearWorldHook(void (*hook)());

// The matrix stacks the 2D switch saves, in order; the colour matrix only where
// the context has it.
void PushMatrixStacks();
void PopMatrixStacks();
// The 3D settings GraphicsInit and End2D both make (light model, depth, hint, alpha test).
void Apply3DSettings();
