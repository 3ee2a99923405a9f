// TEntity: material and draw settings, visibility and names, pick and collision
// settings with the read-out of the last collision pass, the bounding sphere and
// the animation control. Most of these only store what the render pass, the
// collision pass, picking and the animation read.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/animation_keys.h"
#include "engine/bone.h"
#include "engine/engine_error.h"
#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/desktop/file_system.h"

// ---------------------------------------------------------------------------
// Material and drawing

int TEntity::EntityColor(float red, float green, float blue) {
  // Need ends the program when brush is Null, as after FreeEntity; the brush's own result is
  // returned. The same holds for the alpha, shininess, blend and FX setters below.
  return Need(brush, "EntityColor").BrushColor(red, green, blue);
}

int TEntity::EntityAlpha(float alpha) {
  return Need(brush, "EntityAlpha").BrushAlpha(alpha);
}

int TEntity::EntityShininess(float shine) {
  return Need(brush, "EntityShininess").BrushShininess(shine);
}

int TEntity::EntityTexture(const std::shared_ptr<TTexture>& texture, int frame, int index) {
  // The op name lets the shared brush helper report errors as EntityTexture; the method returns 0
  // whatever the helper does.
  SetBrushTexture(Need(brush, "EntityTexture"), texture, frame, index, "EntityTexture");
  return 0;
}

int TEntity::EntityBlend(int blend) {
  return Need(brush, "EntityBlend").BrushBlend(blend);
}

int TEntity::EntityFX(int fx) {
  return Need(brush, "EntityFX").BrushFX(fx);
}

int TEntity::EntityAutoFade(float near_distance, float far_distance) {
  // Only stored; nothing here turns auto_fade off again.
  auto_fade = 1;
  fade_near = near_distance;
  fade_far = far_distance;
  return 0;
}

int TEntity::PaintEntity(const std::shared_ptr<TBrush>& b) {
  // b is checked before this entity's brush, so a Null b ends the program before anything changes.
  const TBrush& from = Need(b, "PaintEntity");
  // The entity keeps its own brush object and its texture frame.
  Need(brush, "PaintEntity").PaintFrom(from);
  return 0;
}

int TEntity::EntityOrder(int new_order) {
  // Only the field changes; the entity keeps its current place in any list that EntityListAdd
  // sorted by order.
  order = new_order;
  return 0;
}

int TEntity::ShowEntity() {
  hide = 0;
  return 0;
}

int TEntity::HideEntity() {
  hide = 1;
  return 0;
}

int TEntity::Hidden() const {
  // Any ancestor with hide exactly 1 hides the whole branch below it.
  for (const TEntity* e = this; e != nullptr; e = e->parent) {
    if (e->hide == 1) return 1;
  }
  return 0;
}

int TEntity::NameEntity(const std::string& new_name) {
  name = new_name;
  return 0;
}

int TEntity::MeshCullRadius(float radius) {
  // Stored negated to mark a radius chosen by the caller: MeshCullRadius(5) stores -5, and
  // BoundingSphereNew reports 5.
  cull_radius = -radius;
  return 0;
}

int TEntity::BoundingSphereNew(float& x, float& y, float& z, float& radius) const {
  x = EntityX(1);
  y = EntityY(1);
  z = EntityZ(1);
  radius = std::fabs(cull_radius);
  return 0;
}

// ---------------------------------------------------------------------------
// Pick and collision settings

int TEntity::ResetEntity() {
  // Clears the last pass's results and records the current global position in old_x, old_y and
  // old_z, as EntityType also does.
  no_collisions = 0;
  collision.clear();
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  return 0;
}

int TEntity::EntityRadius(float radius_x_, float radius_y_) {
  radius_x = radius_x_;
  // A zero radius_y_ copies radius_x_: EntityRadius(2) sets both radii to 2.
  radius_y = radius_y_ != 0.0f ? radius_y_ : radius_x_;
  return 0;
}

int TEntity::EntityBox(float x, float y, float z, float w, float h, float d) {
  box_x = x;
  box_y = y;
  box_z = z;
  box_w = w;
  box_h = h;
  box_d = d;
  return 0;
}

int TEntity::EntityType(int type, int recursive) {
  // An invalid type ends the program before any list or field changes.
  NeedCollisionType(type, "EntityType");
  // Setting the same type again leaves the lists alone, but still refreshes old_x..old_z and still
  // recurses.
  if (type != collision_type) {
    // The entity is listed under its current type only, so a change of type
    // moves it and a freed entity cannot linger in an old type's list.
    const auto self = shared_from_this();
    if (collision_type != 0) {
      if (const auto& old_list = collision_type_lists[static_cast<size_t>(collision_type)]) old_list->Remove(self);
    }
    if (type != 0) {
      // A type's list is created on its first use.
      auto& slot = collision_type_lists[static_cast<size_t>(type)];
      if (!slot) slot = std::make_shared<TList<TEntity>>();
      slot->AddLast(self);
    }
  }
  collision_type = type;
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  if (recursive == 1) {
    // The children are walked through a copy.
    for (const auto& child : child_list.ToArray()) {
      if (child) child->EntityType(type, 1);
    }
  }
  return 0;
}

int TEntity::EntityPickMode(int mode, int obscurer_) {
  // pick_list changes only on a switch to or from 0, so going from mode 1 to 2 adds no second
  // entry. mode itself is not checked.
  if (mode != 0 && pick_mode == 0) pick_list.AddLast(shared_from_this());
  if (mode == 0 && pick_mode != 0) pick_list.Remove(shared_from_this());
  pick_mode = mode;
  obscurer = obscurer_;
  return 0;
}

const TCollisionImpact* TEntity::Impact(int i) const {
  // Counts from 1 and is bounded by both no_collisions and the vector's size, so neither can be
  // read past the other.
  if (i < 1 || i > no_collisions || i > static_cast<int>(collision.size())) return nullptr;
  return &collision[static_cast<size_t>(i - 1)];
}

float TEntity::CollisionX(int i) const {
  return Impact(i) ? Impact(i)->x : 0.0f;
}
float TEntity::CollisionY(int i) const {
  return Impact(i) ? Impact(i)->y : 0.0f;
}
float TEntity::CollisionZ(int i) const {
  return Impact(i) ? Impact(i)->z : 0.0f;
}
float TEntity::CollisionNX(int i) const {
  return Impact(i) ? Impact(i)->nx : 0.0f;
}
float TEntity::CollisionNY(int i) const {
  return Impact(i) ? Impact(i)->ny : 0.0f;
}
float TEntity::CollisionNZ(int i) const {
  return Impact(i) ? Impact(i)->nz : 0.0f;
}
float TEntity::CollisionTime(int i) const {
  return Impact(i) ? Impact(i)->time : 0.0f;
}
std::shared_ptr<TEntity> TEntity::CollisionEntity(int i) const {
  return Impact(i) ? Impact(i)->ent : nullptr;
}
std::shared_ptr<TSurface> TEntity::CollisionSurface(int i) const {
  return Impact(i) ? Impact(i)->surf : nullptr;
}
int TEntity::CollisionTriangle(int i) const {
  return Impact(i) ? Impact(i)->tri : 0;
}

std::shared_ptr<TEntity> TEntity::EntityCollided(int type) const {
  NeedCollisionType(type, "EntityCollided");
  // Searches this entity's own impacts first; an impact holding a Null entity ends the program.
  for (int i = 1; i <= CountCollisions(); ++i) {
    const auto hit = CollisionEntity(i);
    if (Need(hit, "EntityCollided").collision_type == type) return hit;
  }
  // No list yet means no entity has ever had this type.
  const auto& list = collision_type_lists[static_cast<size_t>(type)];
  if (!list) return nullptr;
  // Then it looks for an entity of that type whose impacts name this one.
  for (const auto& e : *list) {
    if (!e) continue;
    for (int j = 1; j <= e->CountCollisions(); ++j) {
      if (e->CollisionEntity(j).get() == this) return e;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Animation control

namespace {
// seq must index both the first-frame and last-frame arrays; otherwise the program ends.
int SeqIndex(const TEntity& e, int seq, const char* op) {
  NeedIndex(seq, 0, static_cast<int>(e.anim_seqs_first.size()) - 1, op);
  NeedIndex(seq, 0, static_cast<int>(e.anim_seqs_last.size()) - 1, op);
  return seq;
}
}  // namespace

int TEntity::LoadAnimSeq(const std::string& file) {
  // A missing file returns 0 before any loading.
  if (FileType(file) != FileKind::kFile) return 0;
  const std::shared_ptr<TMesh> other = TModel::LoadAnimB3D(file, nullptr);
  if (!other) return 0;
  auto* self = dynamic_cast<TMesh*>(this);
  if (self == nullptr || anim == 0 || other->anim == 0) {
    // The loaded model is freed on every path, so it does not stay in the engine's lists.
    other->FreeEntity();
    return 0;
  }
  // The new sequence starts at the end of sequence 0. With sequence 0 ending at 100 and a loaded
  // sequence ending at 40, the new one spans 100..140 and sequence 0 now ends at 140.
  const int32_t at = anim_seqs_last[0];
  // Frames are numbered in int32: a sequence that would end past that is refused.
  const int64_t last = int64_t{at} + other->anim_seqs_last[0];
  if (last > std::numeric_limits<int32_t>::max()) {
    other->FreeEntity();
    return 0;
  }
  no_seqs += 1;
  anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1);
  anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1);
  anim_seqs_first[static_cast<size_t>(no_seqs)] = at;
  anim_seqs_last[static_cast<size_t>(no_seqs)] = at + other->anim_seqs_last[0];
  anim_seqs_last[0] += other->anim_seqs_last[0];
  // Bones are matched by name in the loaded model; a bone without a match or without keys gets
  // nothing appended.
  for (const auto& b : self->bones) {
    if (!b || !b->keys) continue;
    const auto o = std::dynamic_pointer_cast<TBone>(other->FindChild(b->name));
    if (o && o->keys) b->keys->Append(*o->keys, at, anim_seqs_last[0]);
  }
  other->FreeEntity();
  return no_seqs;
}

int TEntity::ExtractAnimSeq(int first, int last, int seq) {
  // Sequence 0 always exists, so it skips the check. Frames are relative to seq's first frame:
  // ExtractAnimSeq(10, 20, 2) with sequence 2 starting at 100 adds 110..120. first and last are
  // not checked.
  const int offset = seq == 0 ? 0 : anim_seqs_first[static_cast<size_t>(SeqIndex(*this, seq, "ExtractAnimSeq"))];
  no_seqs += 1;
  anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1);
  anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1);
  anim_seqs_first[static_cast<size_t>(no_seqs)] = first + offset;
  anim_seqs_last[static_cast<size_t>(no_seqs)] = last + offset;
  return no_seqs;
}

int TEntity::Animate(int mode, float speed, int seq, int trans) {
  // seq is checked before any field changes; playback starts at the sequence's first frame.
  const auto s = static_cast<size_t>(SeqIndex(*this, seq, "Animate"));
  anim_mode = mode;
  anim_speed = speed;
  anim_seq = seq;
  anim_trans = trans;
  anim_time = static_cast<float>(anim_seqs_first[s]);
  anim_update = 1;
  // A transition counts its blend factor up from 0.
  if (trans > 0) anim_time = 0.0f;
  return 0;
}

float WrapAnimFrame(float time, int first, int last) {
  const float t = time + static_cast<float>(first);
  if (!std::isfinite(t)) return static_cast<float>(first);
  const int length = last - first;
  // An empty or reversed range returns the frame unchanged.
  if (length <= 0) return t;
  // Whole lengths come off in one step (fmod is exact), so a huge frame cannot
  // stall the reduction. Doubles hold every float and every int exactly.
  const double len = length;
  const double lo = first;
  // With first 10 and last 20, time 15 gives t 25, then fmod(25, 10) = 5, 5 - 10 = -5, fmod(-5,
  // 10) = -5, plus 10 = 5, so 15. Time 20 gives t 30 and returns 20, keeping last inclusive.
  if (t > static_cast<float>(last)) {
    double m = std::fmod(std::fmod(static_cast<double>(t), len) - lo, len);  // in (-len, len)
    if (m <= 0.0) m += len;                                                  // into (0, len]
    return static_cast<float>(lo + m);
  }
  if (t < static_cast<float>(first)) {
    // Time -5 gives t 5, then fmod(5, 10) - 10 = -5, plus 10 = 5, so 15.
    double m = std::fmod(std::fmod(static_cast<double>(t), len) - lo, len);
    if (m < 0.0) m += len;  // into [0, len)
    return static_cast<float>(lo + m);
  }
  return t;
}

int TEntity::SetAnimTime(float time, int seq) {
  const auto s = static_cast<size_t>(SeqIndex(*this, seq, "SetAnimTime"));
  // Mode -1 marks time set by hand, and zero speed stops playback.
  anim_mode = -1;
  anim_speed = 0.0f;
  anim_seq = seq;
  anim_trans = 0;
  anim_time = time;
  anim_update = 0;
  const int first = anim_seqs_first[s];
  const int last = anim_seqs_last[s];
  const float t = WrapAnimFrame(time, first, last);
  // The pose is applied at once, with the frame reduced into the sequence's range.
  AnimatePose(t, first, last);
  // anim_time ends as an absolute frame, not the relative time passed in.
  anim_time = t;
  return 0;
}

int TEntity::AnimLength() const {
  const auto s = static_cast<size_t>(SeqIndex(*this, anim_seq, "AnimLength"));
  // Measured between the current sequence's first and last frames.
  return anim_seqs_last[s] - anim_seqs_first[s];
}

float TEntity::AnimTime() const {
  if (anim_trans > 0) return 0.0f;
  // Relative to the sequence's first frame: with first 100 and anim_time 112.5 it returns 12.5.
  // During a transition, when stopped, or with a mode below -1 it returns 0.
  if (anim_mode > 0 || anim_mode == -1) {
    return anim_time - static_cast<float>(anim_seqs_first[static_cast<size_t>(SeqIndex(*this, anim_seq, "AnimTime"))]);
  }
  return 0.0f;
}
