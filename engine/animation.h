// TAnimation: posing of bone-animated meshes at a frame time, blending toward
// the first keys of a sequence, and skinning the animation surfaces from the
// rest-pose surfaces with up to four weighted bones per vertex.
#pragma once

#include "engine/entity.h"

class TMesh;

class TAnimation {
 public:
  // Non-meshes and meshes without animation are left alone. Return 0.
  static int AnimateMesh(TEntity& entity, float time, int first, int last);
  static int AnimateMesh2(TEntity& entity, float factor, int first, int last);
  static int VertexDeform(TMesh& mesh);
  static int NormaliseWeights(TMesh& mesh);
};
