// TEntity: the base of every scene-graph node (pivots, cameras, lights, meshes,
// sprites, bones). It keeps the local transform, the place in the tree, the
// cached global matrix handed to OpenGL, and the material, order, pick,
// collision and animation settings that the render pass and later modules read.
//
// Conventions: callers work left-handed (+z forward); every z is stored negated
// and pitch is stored negated (rx = -pitch). The global matrix is
// parent x T(p) x Ry(ry) x Rx(rx) x Rz(rz) x S(s) in stored coordinates.
// A transform setter's glob flag counts only as 1 (and only with a parent);
// the getters treat any non-zero value as global.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/brush.h"
#include "engine/collision_impact.h"
#include "engine/matrix.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "platform/core/object_list.h"

class TEntity : public std::enable_shared_from_this<TEntity> {
 public:
  TEntity() = default;
  TEntity(const TEntity&) = delete;
  TEntity& operator=(const TEntity&) = delete;
  virtual ~TEntity();

  // --- fields -------------------------------------------------------------
  TList<TEntity> child_list;                         // children in the order they were attached
  TEntity* parent = nullptr;                         // not owning: the parent owns its children
  TMatrix mat;                                       // global transform, rebuilt by UpdateMat
  float px = 0.0f, py = 0.0f, pz = 0.0f;             // local position; pz holds -z
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;             // local scale
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;             // -pitch, yaw, roll (degrees)
  float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // rotation kept for models and animation
  std::string name;
  std::string class_name;  // the kind name a subclass sets ("Pivot", "Sprite", ...)
  int32_t hide = 0;
  int32_t order = 0;
  float alpha_order = 0.0f;  // depth-sort key of the render pass
  int32_t auto_fade = 0;
  float fade_near = 0.0f, fade_far = 0.0f;
  float fade_alpha = 0.0f;
  std::shared_ptr<TBrush> brush = std::make_shared<TBrush>();
  float cull_radius = 0.0f;  // negative: a radius chosen by the caller
  float radius_x = 1.0f, radius_y = 1.0f;
  float box_x = -1.0f, box_y = -1.0f, box_z = -1.0f, box_w = 2.0f, box_h = 2.0f, box_d = 2.0f;
  int32_t collision_type = 0;
  int32_t no_collisions = 0;
  std::vector<TCollisionImpact> collision;
  int32_t pick_mode = 0;  // 0 none, 1 sphere, 2 polygons, 3 box
  int32_t obscurer = 0;
  int32_t anim = 0;
  int32_t anim_render = 0;
  int32_t anim_mode = 0;  // 0 stopped, 1 loop, 2 ping-pong, 3 one shot, -1 set by hand
  float anim_time = 0.0f;
  float anim_speed = 0.0f;
  int32_t anim_seq = 0;
  int32_t anim_trans = 0;
  int32_t anim_dir = 1;
  std::vector<int32_t> anim_seqs_first{0};
  std::vector<int32_t> anim_seqs_last{0};
  int32_t no_seqs = 0;
  int32_t anim_update = 0;
  float old_x = 0.0f, old_y = 0.0f, old_z = 0.0f;
  std::optional<TList<TEntity>::Link> link;  // where EntityListAdd put it last in entity_list

  // --- kind-specific operations ---------------------------------------------
  virtual std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) = 0;
  virtual int Update() = 0;
  // Removes the entity from the engine's lists and frees its subtree. Freeing
  // an entity that is already freed changes nothing.
  virtual int FreeEntity();

  // --- transforms -----------------------------------------------------------
  virtual int PositionEntity(float x, float y, float z, int glob = 0);
  virtual int MoveEntity(float x, float y, float z);
  virtual int TranslateEntity(float x, float y, float z, int glob = 0);
  virtual int ScaleEntity(float x, float y, float z, int glob = 0);
  // With glob 1 the parent's global angles are subtracted axis by axis, which is
  // exact only for a parent turned about one axis.
  virtual int RotateEntity(float pitch, float yaw, float roll, int glob = 0);
  virtual int TurnEntity(float pitch, float yaw, float roll, int glob = 0);
  virtual int PointEntity(const std::shared_ptr<TEntity>& target, float roll = 0.0f);

  // --- animation control ----------------------------------------------------
  // Appends the animation of another model file as a new sequence and returns
  // its number; 0 (and no change) for a missing file, or when this entity or
  // the file has no bone animation.
  virtual int LoadAnimSeq(const std::string& file);
  virtual int ExtractAnimSeq(int first, int last, int seq = 0);
  virtual int Animate(int mode = 1, float speed = 1.0f, int seq = 0, int trans = 0);
  virtual int SetAnimTime(float time, int seq = 0);
  virtual int AnimSeq() const { return anim_seq; }
  virtual int AnimLength() const;
  virtual float AnimTime() const;
  virtual int Animating() const { return (anim_trans > 0 || anim_mode > 0) ? 1 : 0; }

  // --- material and drawing -------------------------------------------------
  virtual int EntityColor(float red, float green, float blue);
  virtual int EntityAlpha(float alpha);
  virtual int EntityShininess(float shine);
  virtual int EntityTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
  virtual int EntityBlend(int blend);
  virtual int EntityFX(int fx);
  virtual int EntityAutoFade(float near_distance, float far_distance);
  virtual int PaintEntity(const std::shared_ptr<TBrush>& b);
  virtual int EntityOrder(int order);
  virtual int ShowEntity();
  virtual int HideEntity();
  // 1 when the entity or any ancestor is hidden.
  virtual int Hidden() const;
  virtual int NameEntity(const std::string& name);

  // --- tree -----------------------------------------------------------------
  virtual int EntityParent(const std::shared_ptr<TEntity>& new_parent, int keep_global = 1);
  virtual std::shared_ptr<TEntity> GetParent() const;

  // --- queries --------------------------------------------------------------
  virtual float EntityX(int glob = 0) const;
  virtual float EntityY(int glob = 0) const;
  virtual float EntityZ(int glob = 0) const;
  virtual float EntityPitch(int glob = 0) const;
  virtual float EntityYaw(int glob = 0) const;
  virtual float EntityRoll(int glob = 0) const;
  virtual std::string EntityClass() const { return class_name; }
  virtual std::string EntityName() const { return name; }
  virtual int CountChildren() const;
  // Counts from 1; Null out of range.
  virtual std::shared_ptr<TEntity> GetChild(int n) const;
  virtual std::shared_ptr<TEntity> FindChild(const std::string& child_name) const;
  virtual float EntityDistance(const std::shared_ptr<TEntity>& other) const;
  virtual float DeltaYaw(const std::shared_ptr<TEntity>& other) const;
  virtual float DeltaPitch(const std::shared_ptr<TEntity>& other) const;

  // --- transforms between spaces (Null = the world); results in tformed_x/y/z ---
  static int TFormPoint(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                        const std::shared_ptr<TEntity>& dest);
  static int TFormVector(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                         const std::shared_ptr<TEntity>& dest);
  static int TFormNormal(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                         const std::shared_ptr<TEntity>& dest);
  static float TFormedX() { return tformed_x; }
  static float TFormedY() { return tformed_y; }
  static float TFormedZ() { return tformed_z; }
  // An element of the global matrix (stored coordinates); i and j must be 0..3.
  virtual float GetMatElement(int i, int j) const;

  // --- pick and collision settings -------------------------------------------
  virtual int ResetEntity();
  virtual int EntityRadius(float radius_x_, float radius_y_ = 0.0f);
  virtual int EntityBox(float x, float y, float z, float w, float h, float d);
  // type must be 0..99; membership of collision_type_lists follows the type.
  virtual int EntityType(int type, int recursive = 0);
  virtual int EntityPickMode(int mode, int obscurer_ = 1);
  virtual std::shared_ptr<TEntity> EntityCollided(int type) const;
  virtual int CountCollisions() const { return no_collisions; }
  // Collision results count from 1; outside 1..CountCollisions() they are 0 or Null.
  virtual float CollisionX(int i) const;
  virtual float CollisionY(int i) const;
  virtual float CollisionZ(int i) const;
  virtual float CollisionNX(int i) const;
  virtual float CollisionNY(int i) const;
  virtual float CollisionNZ(int i) const;
  virtual float CollisionTime(int i) const;
  virtual std::shared_ptr<TEntity> CollisionEntity(int i) const;
  virtual std::shared_ptr<TSurface> CollisionSurface(int i) const;
  virtual int CollisionTriangle(int i) const;
  virtual int GetEntityType() const { return collision_type; }
  virtual int MeshCullRadius(float radius);
  virtual float EntityScaleX(int glob = 0) const;
  virtual float EntityScaleY(int glob = 0) const;
  virtual float EntityScaleZ(int glob = 0) const;
  // A world-space sphere around the entity: its global position and |cull_radius|.
  virtual int BoundingSphereNew(float& x, float& y, float& z, float& radius) const;

  // --- tree internals -------------------------------------------------------
  static int CountAllChildren(const TEntity& ent, int count = 0);
  // Numbers the descendants of ent (of this entity when Null) depth first,
  // pre-order, continuing from count; returns the child_no-th, else Null.
  virtual std::shared_ptr<TEntity> GetChildFromAll(int child_no, int& count, const TEntity* ent = nullptr) const;
  virtual int UpdateMat(int load_identity = 0);
  // Sets the parent link and appends to its children; does not rebuild mat.
  virtual int AddParent(const std::shared_ptr<TEntity>& p);
  static void UpdateChildren(TEntity& ent);
  virtual float EntityDistanceSquared0(const std::shared_ptr<TEntity>& other) const;
  virtual float EntityDistanceSquared(const std::shared_ptr<TEntity>& other) const;
  // Inserts into a list kept in draw order: positive orders first (highest
  // first, a newcomer before its equals), then 0 and below falling toward the
  // end (a newcomer after its equals).
  template <class T>
  int EntityListAdd(TList<T>& list);

 protected:
  // Poses the entity at frame t within first..last at once; meshes with bone
  // animation override it, every other entity has nothing to pose.
  virtual void AnimatePose(float /*t*/, int /*first*/, int /*last*/) {}
  // Rebuilds mat from the parent's (or the identity) and refreshes the subtree.
  void Refresh();
  bool IsSelfOrAncestorOf(const TEntity* e) const;
  const TCollisionImpact* Impact(int i) const;
};

// The reduction of SetAnimTime: time + first brought into the sequence by whole
// lengths (from above into (first, last], from below into [first, last));
// a non-finite frame gives first.
float WrapAnimFrame(float time, int first, int last);

template <class T>
int TEntity::EntityListAdd(TList<T>& list) {
  auto self = std::static_pointer_cast<T>(shared_from_this());
  typename TList<T>::Link at;
  if (order >= 1) {
    auto it = list.begin();
    while (it != list.end() && !(*it && ((*it)->order <= order || (*it)->order < 1))) ++it;
    at = list.InsertBeforeLink(self, it);
  } else {
    auto it = list.end();
    while (it != list.begin()) {
      const auto before = std::prev(it);
      if (*before && (*before)->order >= order) break;
      it = before;
    }
    at = list.InsertBeforeLink(self, it);
  }
  if constexpr (std::is_same_v<T, TEntity>) {
    if (&list == &entity_list) link = at;
  }
  return 0;
}
