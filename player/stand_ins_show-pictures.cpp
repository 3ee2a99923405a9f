// TEMPORARY stand-ins for the scene-camera module (built on another branch):
// the main camera, the HUD depth ratio and the angle wrap. Delete when merging.
#include <memory>

#include "engine/camera.h"

std::shared_ptr<TCamera> MainCamera;
float HUDDepth = 1.0f;

float WrapAngle(float a) {
  while (a < -180.0f) a += 360.0f;
  while (a >= 180.0f) a -= 360.0f;
  return a;
}
