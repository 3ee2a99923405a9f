// TBone: copying and freeing of a skeleton joint, and its rest matrix (the
// skinning's reference pose) with that matrix's inverse.
#include "engine/bone.h"

#include "engine/quaternion.h"
#include "engine/world.h"

TBone::TBone() {
  inv_mat.LoadIdentity();
}

std::shared_ptr<TEntity> TBone::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  auto b = std::make_shared<TBone>();
  for (const auto& child : child_list.ToArray()) {
    if (child) child->CopyEntity(b);
  }
  b->AddParent(new_parent);
  b->EntityListAdd(entity_list);
  if (new_parent) {
    b->mat.Overwrite(new_parent->mat);
  } else {
    b->mat.LoadIdentity();
  }
  b->mat.Multiply(mat);
  b->px = px;
  b->py = py;
  b->pz = pz;
  b->sx = sx;
  b->sy = sy;
  b->sz = sz;
  b->rx = rx;
  b->ry = ry;
  b->rz = rz;
  b->qw = qw;
  b->qx = qx;
  b->qy = qy;
  b->qz = qz;
  b->name = name;
  b->class_name = class_name;
  b->order = order;
  b->hide = 0;
  b->n_px = n_px;
  b->n_py = n_py;
  b->n_pz = n_pz;
  b->n_sx = n_sx;
  b->n_sy = n_sy;
  b->n_sz = n_sz;
  b->n_rx = n_rx;
  b->n_ry = n_ry;
  b->n_rz = n_rz;
  b->n_qw = n_qw;
  b->n_qx = n_qx;
  b->n_qy = n_qy;
  b->n_qz = n_qz;
  b->keys = keys ? keys->Copy() : nullptr;
  b->kx = kx;
  b->ky = ky;
  b->kz = kz;
  b->kqw = kqw;
  b->kqx = kqx;
  b->kqy = kqy;
  b->kqz = kqz;
  b->ksx = ksx;
  b->ksy = ksy;
  b->ksz = ksz;
  b->mat2 = mat2.Copy();
  b->inv_mat = inv_mat.Copy();
  b->tform_mat = tform_mat.Copy();
  return b;
}

void TBone::HoldRestPose() {
  kx = n_px;
  ky = n_py;
  kz = n_pz;
  const Rotation q = RestRotation();
  kqw = q.w;
  kqx = q.x;
  kqy = q.y;
  kqz = q.z;
  ksx = n_sx;
  ksy = n_sy;
  ksz = n_sz;
}

void TBone::SetRestMatrices() {
  const Rotation q = RestRotation();
  TMatrix rotation;
  TQuaternion::QuatToMat(q.w, q.x, q.y, q.z, rotation);
  TMatrix rest = rotation;
  rest.grid[3][0] = n_px;
  rest.grid[3][1] = n_py;
  rest.grid[3][2] = n_pz;
  rest.Scale(n_sx, n_sy, n_sz);
  // The inverse of T x R x S is S^-1 x R^-1 x T^-1, each undone exactly; a
  // parent bone's inverse follows, as its matrix comes first.
  TMatrix inverse;
  inverse.LoadIdentity();
  inverse.Scale(1.0f / n_sx, 1.0f / n_sy, 1.0f / n_sz);
  inverse.Multiply(rotation.Inverse());
  inverse.Translate(-n_px, -n_py, -n_pz);
  if (const auto* parent_bone = dynamic_cast<const TBone*>(parent)) {
    TMatrix m = parent_bone->mat.Copy();
    m.Multiply(rest);
    rest = m;
    inverse.Multiply(parent_bone->inv_mat);
  }
  mat = rest;
  inv_mat = inverse;
}

int TBone::FreeEntity() {
  TEntity::FreeEntity();
  keys = nullptr;
  return 0;
}
