// TBone: one joint of a skinned mesh. It carries its rest pose, its key frames
// and the matrices the animation code poses and skins with; it is never drawn.
#pragma once

#include <memory>

#include "engine/animation_keys.h"
#include "engine/entity.h"
#include "engine/matrix.h"

class TBone : public TEntity {
 public:
  TBone();

  float n_px = 0.0f, n_py = 0.0f, n_pz = 0.0f;  // rest position (stored coordinates)
  float n_sx = 1.0f, n_sy = 1.0f, n_sz = 1.0f;  // rest scale
  float n_rx = 0.0f, n_ry = 0.0f, n_rz = 0.0f;  // rest rotation angles
  float n_qw = 0.0f, n_qx = 0.0f, n_qy = 0.0f, n_qz = 0.0f;  // rest rotation quaternion
  std::shared_ptr<TAnimationKeys> keys;
  TMatrix mat2;       // the bone's matrix relative to its mesh (bone parents only)
  TMatrix inv_mat;    // inverse of the rest-pose mat2; the identity until a loader sets it
  TMatrix tform_mat;  // rest pose -> current pose, in the mesh's space
  float kx = 0.0f, ky = 0.0f, kz = 0.0f;  // current key position
  float kqw = 0.0f, kqx = 0.0f, kqy = 0.0f, kqz = 0.0f;  // current key rotation
  float ksx = 1.0f, ksy = 1.0f, ksz = 1.0f;  // current key scale

  struct Rotation {
    float w, x, y, z;
  };
  // The rest rotation in the sense of the rest matrix and of the rotation keys:
  // the file's quaternion with w and z negated.
  Rotation RestRotation() const { return {-n_qw, n_qx, n_qy, -n_qz}; }
  // Takes the rest pose as the current pose, the one a first blend starts from.
  void HoldRestPose();

  // The rest matrix in the mesh's space, the skinning's reference pose:
  // translation x rotation x scale of the rest pose, below the rest matrix of
  // a parent bone. Sets mat to it and inv_mat to its inverse.
  void SetRestMatrices();

  // Copies the subtree first, then the transform, names, order, rest pose, an
  // own copy of the keys and the matrices; the copy is always shown.
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  int FreeEntity() override;
  int Update() override { return 0; }
  static int UpdateBoneChildren(const std::shared_ptr<TEntity>& /*ent*/) { return 0; }
};
