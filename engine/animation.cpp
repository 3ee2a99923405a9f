// TAnimation: key interpolation, bone matrices down the skeleton and skinning.
#include "engine/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/bone.h"
#include "engine/mesh.h"
#include "engine/quaternion.h"

namespace {

struct Pose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float w = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;
};

struct KeySpan {
  int prev = 0, next = 0;
  float dp = 0.0f, dn = 0.0f;  // frames from prev to the time, and from the time to next
  bool found = false;
};

// Only frames 0..keys.frames can hold a key, so the searches walk the key
// arrays and never the rest of a frame range, which a file may make far
// longer: a frame costs no more than the keys there are. -1: none.
int LastKeyIn(const TAnimationKeys& keys, int kind, int64_t lo, int64_t hi) {
  for (int64_t k = std::min<int64_t>(hi, keys.frames); k >= std::max<int64_t>(lo, 0); --k) {
    if (keys.Has(static_cast<int32_t>(k), kind)) return static_cast<int>(k);
  }
  return -1;
}

int FirstKeyIn(const TAnimationKeys& keys, int kind, int64_t lo, int64_t hi) {
  for (int64_t k = std::max<int64_t>(lo, 0); k <= std::min<int64_t>(hi, keys.frames); ++k) {
    if (keys.Has(static_cast<int32_t>(k), kind)) return static_cast<int>(k);
  }
  return -1;
}

// The nearest keys of a kind at or below frame f and above it, within
// first..last. Before the first key the first one holds, after the last the
// last one; a looping entity instead runs on from the last key to the first
// across the seam, where frame last is frame first again.
KeySpan FindKeys(const TAnimationKeys* keys, int kind, float time, int f, int first, int last, bool loops) {
  KeySpan s;
  if (!keys) return s;
  int prev = LastKeyIn(*keys, kind, first, f);
  int next = FirstKeyIn(*keys, kind, int64_t{f} + 1, last);
  if (prev < 0 && next < 0) return s;
  s.found = true;
  const double period = static_cast<double>(last) - first;
  if (prev >= 0 && next >= 0) {
    s.dp = time - static_cast<float>(prev);
    s.dn = static_cast<float>(next) - time;
  } else if (!loops) {
    prev = next = std::max(prev, next);
  } else if (prev < 0) {
    prev = LastKeyIn(*keys, kind, next, last);
    s.dp = static_cast<float>(time - (prev - period));
    s.dn = static_cast<float>(next) - time;
  } else {
    next = FirstKeyIn(*keys, kind, first, prev);
    s.dp = time - static_cast<float>(prev);
    s.dn = static_cast<float>(next + period - time);
  }
  s.prev = prev;
  s.next = next;
  return s;
}

// The first frame of first..last holding a key of the kind, else -1.
int FirstKey(const TAnimationKeys* keys, int kind, int first, int last) {
  return keys ? FirstKeyIn(*keys, kind, first, last) : -1;
}

void RestPosition(const TBone& b, Pose& p) {
  p.x = b.n_px;
  p.y = b.n_py;
  p.z = b.n_pz;
}

void RestRotation(const TBone& b, Pose& p) {
  const TBone::Rotation q = b.RestRotation();
  p.w = q.w;
  p.qx = q.x;
  p.qy = q.y;
  p.qz = q.z;
}

void Slerp(float aw, float ax, float ay, float az, float bw, float bx, float by, float bz, float t, Pose& p) {
  TQuaternion::Slerp(ax, ay, az, aw, bx, by, bz, bw, p.qx, p.qy, p.qz, p.w, t);
}

Pose KeyedPose(const TBone& b, float time, int f, int first, int last, bool loops) {
  Pose p;
  const TAnimationKeys* keys = b.keys.get();
  const KeySpan pos = FindKeys(keys, TAnimationKeys::kPosition, time, f, first, last, loops);
  if (!pos.found) {
    RestPosition(b, p);
  } else {
    const auto a = static_cast<size_t>(pos.prev);
    const auto n = static_cast<size_t>(pos.next);
    const float span = pos.dp + pos.dn;
    if (span == 0.0f) {
      p.x = keys->px[a];
      p.y = keys->py[a];
      p.z = keys->pz[a];
    } else {
      p.x = keys->px[a] + (keys->px[n] - keys->px[a]) / span * pos.dp;
      p.y = keys->py[a] + (keys->py[n] - keys->py[a]) / span * pos.dp;
      p.z = keys->pz[a] + (keys->pz[n] - keys->pz[a]) / span * pos.dp;
    }
  }
  const KeySpan rot = FindKeys(keys, TAnimationKeys::kRotation, time, f, first, last, loops);
  if (!rot.found) {
    RestRotation(b, p);
  } else {
    const auto a = static_cast<size_t>(rot.prev);
    const auto n = static_cast<size_t>(rot.next);
    const float span = rot.dp + rot.dn;
    if (span == 0.0f) {
      p.w = keys->qw[a];
      p.qx = keys->qx[a];
      p.qy = keys->qy[a];
      p.qz = keys->qz[a];
    } else {
      Slerp(keys->qw[a], keys->qx[a], keys->qy[a], keys->qz[a], keys->qw[n], keys->qx[n], keys->qy[n], keys->qz[n],
            rot.dp * (1.0f / span), p);
    }
  }
  return p;
}

Pose BlendedPose(const TBone& b, float factor, int first, int last) {
  Pose p;
  const TAnimationKeys* keys = b.keys.get();
  const float s = factor + (1.0f - factor);
  const int kp = FirstKey(keys, TAnimationKeys::kPosition, first, last);
  if (kp < 0) {
    RestPosition(b, p);
  } else if (s != 0.0f) {
    const auto i = static_cast<size_t>(kp);
    p.x = b.kx + (keys->px[i] - b.kx) / s * factor;
    p.y = b.ky + (keys->py[i] - b.ky) / s * factor;
    p.z = b.kz + (keys->pz[i] - b.kz) / s * factor;
  } else {
    p.x = b.kx;
    p.y = b.ky;
    p.z = b.kz;
  }
  const int kr = FirstKey(keys, TAnimationKeys::kRotation, first, last);
  if (kr < 0) {
    RestRotation(b, p);
  } else if (s != 0.0f) {
    const auto i = static_cast<size_t>(kr);
    Slerp(b.kqw, b.kqx, b.kqy, b.kqz, keys->qw[i], keys->qx[i], keys->qy[i], keys->qz[i], factor * (1.0f / s), p);
  } else {
    p.w = b.kqw;
    p.qx = b.kqx;
    p.qy = b.kqy;
    p.qz = b.kqz;
  }
  return p;
}

// Builds the bone's matrices from a pose: local, then through the parent chain
// (mat to the world, mat2 to the mesh), then the skinning transform.
void ApplyPose(TBone& b, const Pose& p) {
  b.mat = TMatrix{};
  TQuaternion::QuatToMat(p.w, p.qx, p.qy, p.qz, b.mat);
  b.mat.grid[3][0] = p.x;
  b.mat.grid[3][1] = p.y;
  b.mat.grid[3][2] = p.z;
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  TQuaternion::QuatToEuler(p.w, p.qx, p.qy, p.qz, pitch, yaw, roll);
  b.rx = -pitch;
  b.ry = yaw;
  b.rz = roll;
  b.px = p.x;
  b.py = p.y;
  b.pz = p.z;
  b.mat2.Overwrite(b.mat);
  if (b.parent != nullptr) {
    TMatrix m = b.parent->mat.Copy();
    m.Multiply(b.mat);
    b.mat = m;
    if (const auto* pb = dynamic_cast<const TBone*>(b.parent)) {
      TMatrix m2 = pb->mat2.Copy();
      m2.Multiply(b.mat2);
      b.mat2 = m2;
    }
  }
  b.tform_mat = b.mat2.Copy();
  b.tform_mat.Multiply(b.inv_mat);
  if (b.child_list.Count() > 0) TEntity::UpdateChildren(b);
}

TMesh* AnimatedMesh(TEntity& entity) {
  auto* mesh = dynamic_cast<TMesh*>(&entity);
  if (mesh == nullptr || mesh->anim == 0) return nullptr;
  return mesh;
}

}  // namespace

int TAnimation::AnimateMesh(TEntity& entity, float time, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (mesh == nullptr) return 0;
  mesh->anim_render = 1;
  if (time > static_cast<float>(last)) time = static_cast<float>(last);
  if (!(time >= static_cast<float>(first))) time = static_cast<float>(first);
  // A last frame near the int32 limit rounds up as a float; its truncation
  // must not overflow.
  const int f = time >= static_cast<float>(last) ? last : static_cast<int>(time);
  const bool loops = entity.anim_mode == 1;
  for (const auto& bone : mesh->bones) {
    if (!bone) continue;
    const Pose p = KeyedPose(*bone, time, f, first, last, loops);
    bone->kx = p.x;
    bone->ky = p.y;
    bone->kz = p.z;
    bone->kqw = p.w;
    bone->kqx = p.qx;
    bone->kqy = p.qy;
    bone->kqz = p.qz;
    ApplyPose(*bone, p);
  }
  VertexDeform(*mesh);
  return 0;
}

int TAnimation::AnimateMesh2(TEntity& entity, float factor, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (mesh == nullptr) return 0;
  mesh->anim_render = 1;
  for (const auto& bone : mesh->bones) {
    if (!bone) continue;
    ApplyPose(*bone, BlendedPose(*bone, factor, first, last));
  }
  VertexDeform(*mesh);
  return 0;
}

namespace {

// Adds w times the bone's transform of (x, y, z) to p.
void AddBoneShare(const TBone& b, float w, float x, float y, float z, float p[3]) {
  const auto& g = b.tform_mat.grid;
  for (int j = 0; j < 3; ++j) p[j] += w * (x * g[0][j] + y * g[1][j] + z * g[2][j] + g[3][j]);
}

const TBone* BoneAt(const TMesh& mesh, int32_t no) {
  if (no < 1 || static_cast<size_t>(no) > mesh.bones.size()) return nullptr;
  return mesh.bones[static_cast<size_t>(no - 1)].get();
}

int32_t At(const std::vector<int32_t>& a, size_t v) { return v < a.size() ? a[v] : 0; }
float At(const std::vector<float>& a, size_t v) { return v < a.size() ? a[v] : 0.0f; }

void DeformSurface(const TMesh& mesh, const TSurface& rest, TSurface& anim) {
  anim.reset_vbo |= 1;
  const size_t n = std::min({static_cast<size_t>(std::max(anim.no_verts, 0)), anim.vert_coords.size() / 3,
                             rest.vert_coords.size() / 3});
  for (size_t v = 0; v < n; ++v) {
    const TBone* b1 = BoneAt(mesh, At(anim.vert_bone1_no, v));
    if (b1 == nullptr) continue;
    const float x = rest.vert_coords[v * 3];
    const float y = rest.vert_coords[v * 3 + 1];
    const float z = rest.vert_coords[v * 3 + 2];
    float p[3] = {0.0f, 0.0f, 0.0f};
    AddBoneShare(*b1, At(anim.vert_weight1, v), x, y, z, p);
    const TBone* b2 = BoneAt(mesh, At(anim.vert_bone2_no, v));
    if (b2 != nullptr) {
      AddBoneShare(*b2, At(anim.vert_weight2, v), x, y, z, p);
      const TBone* b3 = BoneAt(mesh, At(anim.vert_bone3_no, v));
      if (b3 != nullptr) {
        AddBoneShare(*b3, At(anim.vert_weight3, v), x, y, z, p);
        const TBone* b4 = BoneAt(mesh, At(anim.vert_bone4_no, v));
        if (b4 != nullptr) AddBoneShare(*b4, At(anim.vert_weight4, v), x, y, z, p);
      }
    }
    anim.vert_coords[v * 3] = p[0];
    anim.vert_coords[v * 3 + 1] = p[1];
    anim.vert_coords[v * 3 + 2] = p[2];
  }
}

}  // namespace

int TAnimation::VertexDeform(TMesh& mesh) {
  const auto& rest = *mesh.surf_list;
  const size_t n = std::min(rest.size(), mesh.anim_surf_list.size());
  for (size_t i = 0; i < n; ++i) {
    if (rest[i] && mesh.anim_surf_list[i]) DeformSurface(mesh, *rest[i], *mesh.anim_surf_list[i]);
  }
  return 0;
}

int TAnimation::NormaliseWeights(TMesh& mesh) {
  for (const auto& s : mesh.anim_surf_list) {
    if (!s) continue;
    const size_t n = std::min({static_cast<size_t>(std::max(s->no_verts, 0)), s->vert_weight1.size(),
                               s->vert_weight2.size(), s->vert_weight3.size(), s->vert_weight4.size()});
    for (size_t v = 0; v < n; ++v) {
      float sum = s->vert_weight1[v];
      sum += s->vert_weight2[v];
      sum += s->vert_weight3[v];
      sum += s->vert_weight4[v];
      if (!(sum < 0.99f || sum > 1.01f)) continue;
      const float scale = sum == 0.0f ? 1.0f : 1.0f / sum;
      s->vert_weight1[v] *= scale;
      s->vert_weight2[v] *= scale;
      s->vert_weight3[v] *= scale;
      s->vert_weight4[v] *= scale;
    }
  }
  return 0;
}
