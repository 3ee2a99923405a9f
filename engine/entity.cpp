// TEntity: hierarchy, transforms, global queries, transforms between spaces and
// freeing. The appearance, settings and animation control live in
// entity_settings.cpp.
#include "engine/entity.h"

#include <cmath>

#include "engine/degrees.h"
#include "engine/engine_error.h"

TEntity::~TEntity() {
  // Children that outlive us (still in entity_list) must not point at freed memory.
  for (const auto& child : child_list) {
    // Only children whose parent pointer still names this entity are reset; parent is a raw
    // pointer, so nothing else would clear it.
    if (child && child->parent == this) child->parent = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Matrix upkeep

int TEntity::UpdateMat(int load_identity) {
  // With 0 the caller has already copied the parent's global matrix into mat, so the local
  // translate, rotate and scale are multiplied onto it; with 1 the entity is treated as a root.
  if (load_identity == 1) mat.LoadIdentity();
  mat.Translate(px, py, pz);
  mat.Rotate(rx, ry, rz);
  mat.Scale(sx, sy, sz);
  return 0;
}

// Walks the subtree depth first: each child's mat becomes its parent's fresh mat times the child's
// local transform, so a child is always rebuilt after its parent. Null entries are skipped.
void TEntity::UpdateChildren(TEntity& ent) {
  for (const auto& child : ent.child_list) {
    if (!child) continue;
    child->mat.Overwrite(ent.mat);
    child->UpdateMat(0);
    UpdateChildren(*child);
  }
}

// Every transform setter ends here. It relies on the parent's cached mat being current, then
// pushes the change down the whole subtree.
void TEntity::Refresh() {
  if (parent == nullptr) {
    UpdateMat(1);
  } else {
    mat.Overwrite(parent->mat);
    UpdateMat(0);
  }
  if (!child_list.IsEmpty()) UpdateChildren(*this);
}

// Walks up from e through parent pointers. For the chain root, a, b, root->IsSelfOrAncestorOf(b)
// is true and b->IsSelfOrAncestorOf(root) is false.
bool TEntity::IsSelfOrAncestorOf(const TEntity* e) const {
  for (; e != nullptr; e = e->parent) {
    if (e == this) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Transform setters

int TEntity::PositionEntity(float x, float y, float z, int glob) {
  // Local by default; the caller's z is negated into the stored convention.
  px = x;
  py = y;
  pz = -z;
  // The offset from the parent's global position is taken first; z is subtracted in caller
  // coordinates and then negated, so pz = -(z - parent z).
  if (glob == 1 && parent != nullptr) {
    const TEntity& p = *parent;
    px = x - p.EntityX(1);
    py = y - p.EntityY(1);
    pz = -z + p.EntityZ(1);
    // Undo the parent's global scale and rotation to express the offset locally.
    TMatrix n;
    n.LoadIdentity();
    n.Scale(1.0f / p.EntityScaleX(1), 1.0f / p.EntityScaleY(1), 1.0f / p.EntityScaleZ(1));
    n.RotateRoll(-p.EntityRoll(1));
    n.RotatePitch(p.EntityPitch(1));
    n.RotateYaw(-p.EntityYaw(1));
    n.Translate(px, py, pz);
    // After Translate on n the translation row holds the offset in the parent's frame. With a
    // parent at global (10, 0, 0), unrotated and unscaled, PositionEntity(12, 0, 0, 1) leaves px =
    // 2.
    px = n.grid[3][0];
    py = n.grid[3][1];
    pz = n.grid[3][2];
  }
  Refresh();
  return 0;
}

// The offset is turned by the entity's own local rotation, in the same yaw, pitch, roll order
// UpdateMat uses, but not scaled. On an unrotated entity MoveEntity(0, 0, 1) adds -1 to pz, which
// EntityZ reads back as +1.
int TEntity::MoveEntity(float x, float y, float z) {
  TMatrix n;
  n.LoadIdentity();
  n.RotateYaw(ry);
  n.RotatePitch(rx);
  n.RotateRoll(rz);
  n.Translate(x, y, -z);
  px += n.grid[3][0];
  py += n.grid[3][1];
  pz += n.grid[3][2];
  Refresh();
  return 0;
}

int TEntity::TranslateEntity(float x, float y, float z, int glob) {
  // Unlike MoveEntity, the entity's own rotation is not applied; the offset is along the parent's
  // axes, or the world's when glob is 1.
  float dx = x, dy = y, dz = -z;
  if (glob == 1 && parent != nullptr) {
    // Only the parent's rotation is taken out; its scale still applies.
    const TEntity& p = *parent;
    TMatrix n;
    n.LoadIdentity();
    n.RotateRoll(-p.EntityRoll(1));
    n.RotatePitch(p.EntityPitch(1));
    n.RotateYaw(-p.EntityYaw(1));
    n.Translate(dx, dy, dz);
    dx = n.grid[3][0];
    dy = n.grid[3][1];
    dz = n.grid[3][2];
  }
  // The offset is added to the local position, so any parent scale still multiplies it in world
  // space.
  px += dx;
  py += dy;
  pz += dz;
  Refresh();
  return 0;
}

int TEntity::ScaleEntity(float x, float y, float z, int glob) {
  sx = x;
  sy = y;
  sz = z;
  // Dividing by each ancestor's local scale makes the product up the chain equal the requested
  // value: with a parent sx of 2 and grandparent sx of 5, ScaleEntity(10, 1, 1, 1) stores sx = 1,
  // and EntityScaleX(1) gives 1 × 2 × 5 = 10.
  if (glob == 1) {
    for (const TEntity* e = parent; e != nullptr; e = e->parent) {
      sx /= e->sx;
      sy /= e->sy;
      sz /= e->sz;
    }
  }
  Refresh();
  return 0;
}

int TEntity::RotateEntity(float pitch, float yaw, float roll, int glob) {
  // Pitch is stored negated.
  rx = -pitch;
  ry = yaw;
  rz = roll;
  if (glob == 1 && parent != nullptr) {
    // Parent angles are subtracted per axis: with a parent yaw of 30, RotateEntity(0, 90, 0, 1)
    // stores ry = 60.
    rx = -pitch + parent->EntityPitch(1);
    ry = yaw - parent->EntityYaw(1);
    rz = roll - parent->EntityRoll(1);
  }
  Refresh();
  return 0;
}

int TEntity::TurnEntity(float pitch, float yaw, float roll, int /*glob*/) {
  // A turn about the world axes is not defined; the flag turns locally as well.
  rx -= pitch;
  ry += yaw;
  rz += roll;
  Refresh();
  return 0;
}

int TEntity::PointEntity(const std::shared_ptr<TEntity>& target, float roll) {
  // A Null target ends the program.
  const TEntity& t = Need(target, "PointEntity");
  // The difference runs from the target to this entity; a target 10 units ahead on +z gives dx 0
  // and dz -10, so yaw = ATan2(0, 10). The angles are then applied as global ones.
  const float dx = EntityX(1) - t.EntityX(1);
  const float dy = EntityY(1) - t.EntityY(1);
  const float dz = EntityZ(1) - t.EntityZ(1);
  const float pitch = deg::ATan2(dy, std::sqrt(dx * dx + dz * dz));
  const float yaw = deg::ATan2(dx, -dz);
  return RotateEntity(pitch, yaw, roll, 1);
}

// ---------------------------------------------------------------------------
// Tree

int TEntity::AddParent(const std::shared_ptr<TEntity>& p) {
  // A loop in the tree would make every walk over it endless.
  if (p && IsSelfOrAncestorOf(p.get())) EngineError("AddParent", "an entity cannot be its own ancestor");
  // Does not take the entity out of a previous parent's child_list; EntityParent detaches first. A
  // Null p only clears the link.
  parent = p.get();
  if (p) {
    // Only the parent's matrix is copied; the caller must apply the local transform with
    // UpdateMat(0).
    mat.Overwrite(p->mat);
    p->child_list.AddLast(shared_from_this());
  }
  return 0;
}

int TEntity::EntityParent(const std::shared_ptr<TEntity>& new_parent, int keep_global) {
  if (new_parent && IsSelfOrAncestorOf(new_parent.get())) {
    EngineError("EntityParent", "an entity cannot be parented to itself or its descendant");
  }
  // The global pose is captured before any field changes, because the setters used below need it
  // once the entity is detached.
  const float gx = EntityX(1), gy = EntityY(1), gz = EntityZ(1);
  const float gp = EntityPitch(1), gw = EntityYaw(1), gr = EntityRoll(1);
  const float gsx = EntityScaleX(1), gsy = EntityScaleY(1), gsz = EntityScaleZ(1);
  // Holding self keeps the entity alive while it is removed from a child_list that may be its last
  // owner.
  const auto self = shared_from_this();
  if (parent != nullptr) {
    parent->child_list.Remove(self);
    parent = nullptr;
  }
  // The captured global values become the local ones, which is exact while the entity has no
  // parent.
  px = gx;
  py = gy;
  pz = -gz;
  rx = -gp;
  ry = gw;
  rz = gr;
  sx = gsx;
  sy = gsy;
  sz = gsz;
  if (!new_parent) {
    UpdateMat(1);
  } else {
    // With keep_global 1 the glob setters re-express the captured pose under the new parent; each
    // calls Refresh, which also updates the children, so the method returns early.
    AddParent(new_parent);
    if (keep_global == 1) {
      PositionEntity(gx, gy, gz, 1);
      RotateEntity(gp, gw, gr, 1);
      ScaleEntity(gsx, gsy, gsz, 1);
      return 0;
    }
    // With keep_global 0 the old global values are reused as local values, so the entity moves
    // with the new parent's transform.
    UpdateMat(0);
  }
  // The entity's matrix changed; its descendants follow at once rather than
  // waiting for the next transform.
  UpdateChildren(*this);
  return 0;
}

std::shared_ptr<TEntity> TEntity::GetParent() const {
  return parent ? parent->shared_from_this() : nullptr;
}

int TEntity::CountChildren() const {
  int n = 0;
  for (const auto& child : child_list) {
    if (child) ++n;
  }
  return n;
}

// Counts from 1 over every list entry, Null ones included; n of 0 or less, or past the end, gives
// Null.
std::shared_ptr<TEntity> TEntity::GetChild(int n) const {
  int i = 0;
  for (const auto& child : child_list) {
    if (++i == n) return child;
  }
  return nullptr;
}

// Depth first, pre-order: a match inside the first child's subtree wins over a later sibling with
// the same name.
std::shared_ptr<TEntity> TEntity::FindChild(const std::string& child_name) const {
  for (const auto& child : child_list) {
    if (!child) continue;
    if (child->EntityName() == child_name) return child;
    if (auto found = child->FindChild(child_name)) return found;
  }
  return nullptr;
}

// Returns count plus the number of non-Null descendants: a root with two children, one holding a
// child of its own, gives 3 from count 0.
int TEntity::CountAllChildren(const TEntity& ent, int count) {
  for (const auto& child : ent.child_list) {
    if (child) count = CountAllChildren(*child, count + 1);
  }
  return count;
}

// count is shared by reference through the recursion and should start at 0: children A (holding
// A1) and B are numbered A 1, A1 2, B 3.
std::shared_ptr<TEntity> TEntity::GetChildFromAll(int child_no, int& count, const TEntity* ent) const {
  const TEntity& from = ent ? *ent : *this;
  for (const auto& child : from.child_list) {
    if (!child) continue;
    ++count;
    if (count == child_no) return child;
    if (auto found = GetChildFromAll(child_no, count, child.get())) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Queries

float TEntity::EntityX(int glob) const {
  // Any non-zero glob reads the translation row of the cached global matrix.
  return glob != 0 ? mat.grid[3][0] : px;
}
float TEntity::EntityY(int glob) const {
  return glob != 0 ? mat.grid[3][1] : py;
}
float TEntity::EntityZ(int glob) const {
  // Both branches negate back from the stored convention.
  return glob != 0 ? -mat.grid[3][2] : -pz;
}

float TEntity::EntityPitch(int glob) const {
  // Local pitch undoes the negation of rx.
  if (glob == 0) return -rx;
  // The global angles come from the matrix rows: pitch is the slope of row 2 against its
  // horizontal length, yaw the direction of row 2 in x and z, roll from rows 0 and 1.
  const float a = mat.grid[2][0], b = mat.grid[2][2];
  return SnapInclusive(deg::ATan2(mat.grid[2][1], std::sqrt(a * a + b * b)));
}

float TEntity::EntityYaw(int glob) const {
  if (glob == 0) return ry;
  return deg::ATan2(SnapInclusive(mat.grid[2][0]), SnapInclusive(mat.grid[2][2]));
}

float TEntity::EntityRoll(int glob) const {
  if (glob == 0) return rz;
  return deg::ATan2(SnapInclusive(mat.grid[0][1]), SnapInclusive(mat.grid[1][1]));
}

namespace {
// The product of the local scales from e up to the root, read by `pick`.
template <class Pick>
float ChainScale(const TEntity& e, Pick pick) {
  // Rotation is ignored; only local scales are multiplied from e to the root.
  float s = pick(e);
  for (const TEntity* a = e.parent; a != nullptr; a = a->parent) s *= pick(*a);
  return s;
}
}  // namespace

float TEntity::EntityScaleX(int glob) const {
  // Unlike the position getters, only glob 1 means global here.
  return glob == 1 ? ChainScale(*this, [](const TEntity& e) { return e.sx; }) : sx;
}
float TEntity::EntityScaleY(int glob) const {
  return glob == 1 ? ChainScale(*this, [](const TEntity& e) { return e.sy; }) : sy;
}
float TEntity::EntityScaleZ(int glob) const {
  return glob == 1 ? ChainScale(*this, [](const TEntity& e) { return e.sz; }) : sz;
}

float TEntity::GetMatElement(int i, int j) const {
  // An index outside 0..3 ends the program.
  NeedIndex(i, 0, 3, "GetMatElement");
  NeedIndex(j, 0, 3, "GetMatElement");
  return mat.grid[i][j];
}

float TEntity::EntityDistanceSquared(const std::shared_ptr<TEntity>& other) const {
  // The op name is EntityDistance because EntityDistance reaches this check first. The stored z
  // sign cancels in the square.
  const TEntity& o = Need(other, "EntityDistance");
  const float dx = mat.grid[3][0] - o.mat.grid[3][0];
  const float dy = mat.grid[3][1] - o.mat.grid[3][1];
  const float dz = mat.grid[3][2] - o.mat.grid[3][2];
  return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistanceSquared0(const std::shared_ptr<TEntity>& other) const {
  const TEntity& o = Need(other, "EntityDistanceSquared0");
  const float dx = EntityX(1) - o.EntityX(1);
  const float dy = EntityY(1) - o.EntityY(1);
  const float dz = EntityZ(1) - o.EntityZ(1);
  return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistance(const std::shared_ptr<TEntity>& other) const {
  return std::sqrt(EntityDistanceSquared(other));
}

float TEntity::DeltaYaw(const std::shared_ptr<TEntity>& other) const {
  const TEntity& o = Need(other, "DeltaYaw");
  const float dx = o.EntityX(1) - EntityX(1);
  // The vector runs from this entity to other, in caller coordinates.
  const float dz = o.EntityZ(1) - EntityZ(1);
  return -deg::ATan2(dx, dz);
}

float TEntity::DeltaPitch(const std::shared_ptr<TEntity>& other) const {
  const TEntity& o = Need(other, "DeltaPitch");
  const float dx = o.EntityX(1) - EntityX(1);
  const float dy = o.EntityY(1) - EntityY(1);
  const float dz = o.EntityZ(1) - EntityZ(1);
  return -deg::ATan2(dy, std::sqrt(dx * dx + dz * dz));
}

// ---------------------------------------------------------------------------
// Transforms between spaces

namespace {
// The inverse of dest's global transform, built from the local values up the
// chain (exact for scaled parents, unlike TMatrix::Inverse).
void LoadWorldToLocal(TMatrix& m, const TEntity& dest, bool with_translation) {
  // Each level's local steps are inverted in reverse order (scale, roll, pitch, yaw, translation)
  // and appended from dest up to the root. Resetting m here is fine because the src stage has
  // already left world coordinates in x, y, z.
  m.LoadIdentity();
  for (const TEntity* e = &dest; e != nullptr; e = e->parent) {
    m.Scale(1.0f / e->sx, 1.0f / e->sy, 1.0f / e->sz);
    m.RotateRoll(-e->rz);
    m.RotatePitch(-e->rx);
    m.RotateYaw(-e->ry);
    if (with_translation) m.Translate(-e->px, -e->py, -e->pz);
  }
}

void Apply(TMatrix& m, float& x, float& y, float& z) {
  // z goes into the stored convention, m is applied by translating it, and the translation row
  // read back; m is changed, so every use reloads it.
  m.Translate(x, y, -z);
  x = m.grid[3][0];
  y = m.grid[3][1];
  z = -m.grid[3][2];
}
}  // namespace

int TEntity::TFormPoint(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                        const std::shared_ptr<TEntity>& dest) {
  TMatrix m;
  // A Null src means the input is already in world space; a Null dest leaves the result in world
  // space.
  if (src) {
    m.Overwrite(src->mat);
    Apply(m, x, y, z);
  }
  if (dest) {
    LoadWorldToLocal(m, *dest, true);
    Apply(m, x, y, z);
  }
  // The results are static, so each transform call overwrites the last one's.
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormVector(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                         const std::shared_ptr<TEntity>& dest) {
  TMatrix m;
  if (src) {
    m.Overwrite(src->mat);
    // Clearing the translation and the fourth row and column leaves only rotation and scale, so a
    // scaled src still changes the vector's length.
    m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0.0f;
    m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0.0f;
    m.grid[3][3] = 1.0f;
    Apply(m, x, y, z);
  }
  if (dest) {
    LoadWorldToLocal(m, *dest, false);
    Apply(m, x, y, z);
  }
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormNormal(float x, float y, float z, const std::shared_ptr<TEntity>& src,
                         const std::shared_ptr<TEntity>& dest) {
  TFormVector(x, y, z, src, dest);
  // Not guarded: a zero vector gives non-finite results.
  const float length = std::sqrt(tformed_x * tformed_x + tformed_y * tformed_y + tformed_z * tformed_z);
  tformed_x /= length;
  tformed_y /= length;
  tformed_z /= length;
  return 0;
}

// ---------------------------------------------------------------------------
// Life

int TEntity::FreeEntity() {
  // Holding self keeps the entity alive while it is taken out of lists that may be its last
  // owners.
  const auto self = shared_from_this();
  entity_list.Remove(self);
  if (collision_type != 0) {
    if (const auto& list = collision_type_lists[static_cast<size_t>(collision_type)]) list->Remove(self);
  }
  if (pick_mode != 0) pick_list.Remove(self);
  if (parent != nullptr) parent->child_list.Remove(self);
  parent = nullptr;
  mat = TMatrix{};
  // With the brush gone, the material setters that go through Need(brush) end the program.
  brush = nullptr;
  link.reset();
  // The impacts may refer back to us; drop them so no cycle outlives the free.
  collision.clear();
  no_collisions = 0;
  // Each child takes itself out of child_list as it goes, so walk a copy.
  for (const auto& child : child_list.ToArray()) {
    if (child) child->FreeEntity();
  }
  // Clears whatever entries remain, such as Null ones.
  child_list.Clear();
  return 0;
}
