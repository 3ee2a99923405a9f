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
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;
};

// The keys a time falls between: indices into a track, and how far the time
// lies from each.
struct KeySpan {
  size_t prev = 0, next = 0;
  float dp = 0.0f, dn = 0.0f;  // frames from prev to the time, and from the time to next
  bool found = false;
};

// The nearest keys at or below frame f and above it, within first..last, each
// found by bisection. Before the first key the first one holds, after the
// last the last one; a looping entity instead runs on from the last key to
// the first across the seam, where frame last is frame first again.
template <class Key>
KeySpan FindKeys(const TKeyTrack<Key>& track, float time, int f, int first, int last, bool loops) {
  KeySpan s;
  // Keys are in frame order: the next key, when there is one, is the one
  // after the previous.
  const size_t after = track.After(f);
  int64_t prev = after > 0 && track[after - 1].frame >= first ? static_cast<int64_t>(after) - 1 : -1;
  int64_t next = after < track.Count() && track[after].frame <= last ? static_cast<int64_t>(after) : -1;
  if (prev < 0 && next < 0) return s;
  s.found = true;
  const auto frame = [&track](int64_t i) { return track[static_cast<size_t>(i)].frame; };
  const double period = static_cast<double>(last) - first;
  if (prev >= 0 && next >= 0) {
    s.dp = time - static_cast<float>(frame(prev));
    s.dn = static_cast<float>(frame(next)) - time;
  } else if (!loops) {
    prev = next = std::max(prev, next);
  } else if (prev < 0) {
    prev = track.LastIn(frame(next), last);
    s.dp = static_cast<float>(time - (frame(prev) - period));
    s.dn = static_cast<float>(frame(next)) - time;
  } else {
    next = track.FirstIn(first, frame(prev));
    s.dp = time - static_cast<float>(frame(prev));
    s.dn = static_cast<float>(frame(next) + period - time);
  }
  s.prev = static_cast<size_t>(prev);
  s.next = static_cast<size_t>(next);
  return s;
}

// a + (b - a) / span * dp, per component: the keys' linear interpolation.
float Lerp(float a, float b, float span, float dp) {
  return a + (b - a) / span * dp;
}

// A position or scale from its keys; `rest` when none lies in the range.
void KeyedVector(const TKeyTrack<TVectorKey>& track, float time, int f, int first, int last, bool loops,
                 const TVectorKey& rest, float& x, float& y, float& z) {
  const KeySpan k = FindKeys(track, time, f, first, last, loops);
  const TVectorKey& a = k.found ? track[k.prev] : rest;
  const float span = k.dp + k.dn;
  if (!k.found || span == 0.0f) {
    x = a.x;
    y = a.y;
    z = a.z;
    return;
  }
  const TVectorKey& b = track[k.next];
  x = Lerp(a.x, b.x, span, k.dp);
  y = Lerp(a.y, b.y, span, k.dp);
  z = Lerp(a.z, b.z, span, k.dp);
}

void Slerp(float aw, float ax, float ay, float az, float bw, float bx, float by, float bz, float t, Pose& p) {
  TQuaternion::Slerp(ax, ay, az, aw, bx, by, bz, bw, p.qx, p.qy, p.qz, p.w, t);
}

TVectorKey RestPosition(const TBone& b) {
  return {0, b.n_px, b.n_py, b.n_pz};
}

TVectorKey RestScale(const TBone& b) {
  return {0, b.n_sx, b.n_sy, b.n_sz};
}

TRotationKey RestRotation(const TBone& b) {
  const TBone::Rotation q = b.RestRotation();
  return {0, q.w, q.x, q.y, q.z};
}

void SetRotation(const TRotationKey& q, Pose& p) {
  p.w = q.w;
  p.qx = q.x;
  p.qy = q.y;
  p.qz = q.z;
}

// The pose of the bone's keys at the time; each kind without keys in the
// range takes the rest pose's.
Pose KeyedPose(const TBone& b, float time, int f, int first, int last, bool loops) {
  Pose p;
  static const TAnimationKeys kNoKeys;
  const TAnimationKeys& keys = b.keys ? *b.keys : kNoKeys;
  KeyedVector(keys.position, time, f, first, last, loops, RestPosition(b), p.x, p.y, p.z);
  KeyedVector(keys.scale, time, f, first, last, loops, RestScale(b), p.sx, p.sy, p.sz);
  const KeySpan rot = FindKeys(keys.rotation, time, f, first, last, loops);
  if (!rot.found) {
    SetRotation(RestRotation(b), p);
  } else if (rot.dp + rot.dn == 0.0f) {
    SetRotation(keys.rotation[rot.prev], p);
  } else {
    const TRotationKey& a = keys.rotation[rot.prev];
    const TRotationKey& n = keys.rotation[rot.next];
    Slerp(a.w, a.x, a.y, a.z, n.w, n.x, n.y, n.z, rot.dp * (1.0f / (rot.dp + rot.dn)), p);
  }
  return p;
}

// The first key of first..last, else Null.
template <class Key>
const Key* FirstKey(const TKeyTrack<Key>* track, int first, int last) {
  const int64_t i = track ? track->FirstIn(first, last) : -1;
  return i < 0 ? nullptr : &(*track)[static_cast<size_t>(i)];
}

// From the held value c toward the key by factor; s is factor + (1 - factor).
void BlendVector(const TVectorKey* key, const TVectorKey& rest, float cx, float cy, float cz, float factor, float s,
                 float& x, float& y, float& z) {
  if (key == nullptr) {
    x = rest.x;
    y = rest.y;
    z = rest.z;
  } else if (s != 0.0f) {
    x = cx + (key->x - cx) / s * factor;
    y = cy + (key->y - cy) / s * factor;
    z = cz + (key->z - cz) / s * factor;
  } else {
    x = cx;
    y = cy;
    z = cz;
  }
}

Pose BlendedPose(const TBone& b, float factor, int first, int last) {
  Pose p;
  const TAnimationKeys* keys = b.keys.get();
  const float s = factor + (1.0f - factor);
  BlendVector(FirstKey(keys ? &keys->position : nullptr, first, last), RestPosition(b), b.kx, b.ky, b.kz, factor, s,
              p.x, p.y, p.z);
  BlendVector(FirstKey(keys ? &keys->scale : nullptr, first, last), RestScale(b), b.ksx, b.ksy, b.ksz, factor, s,
              p.sx, p.sy, p.sz);
  const TRotationKey* kr = FirstKey(keys ? &keys->rotation : nullptr, first, last);
  if (kr == nullptr) {
    SetRotation(RestRotation(b), p);
  } else if (s != 0.0f) {
    Slerp(b.kqw, b.kqx, b.kqy, b.kqz, kr->w, kr->x, kr->y, kr->z, factor * (1.0f / s), p);
  } else {
    SetRotation({0, b.kqw, b.kqx, b.kqy, b.kqz}, p);
  }
  return p;
}

// Builds the bone's matrices from a pose: local (translation x rotation x
// scale, as every entity's), then through the parent chain (mat to the world,
// mat2 to the mesh), then the skinning transform.
void ApplyPose(TBone& b, const Pose& p) {
  b.mat = TMatrix{};
  TQuaternion::QuatToMat(p.w, p.qx, p.qy, p.qz, b.mat);
  b.mat.grid[3][0] = p.x;
  b.mat.grid[3][1] = p.y;
  b.mat.grid[3][2] = p.z;
  b.mat.Scale(p.sx, p.sy, p.sz);
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  TQuaternion::QuatToEuler(p.w, p.qx, p.qy, p.qz, pitch, yaw, roll);
  b.rx = -pitch;
  b.ry = yaw;
  b.rz = roll;
  b.px = p.x;
  b.py = p.y;
  b.pz = p.z;
  b.sx = p.sx;
  b.sy = p.sy;
  b.sz = p.sz;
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
    bone->ksx = p.sx;
    bone->ksy = p.sy;
    bone->ksz = p.sz;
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
