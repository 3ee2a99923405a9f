// Forwarders of the flat procedural interface.
#include "engine/api.h"

#include "engine/engine_error.h"
#include "engine/mesh.h"
#include "engine/vector.h"

namespace {
// Texturing and painting through the flat interface are for meshes and sprites.
TMesh& NeedMesh(const std::shared_ptr<TEntity>& entity, const char* op) {
  // The cast on the reference that Need gives back succeeds for TMesh and any class derived from
  // it; every other entity type yields null here.
  auto* mesh = dynamic_cast<TMesh*>(&Need(entity, op));
  // A non-mesh is reported through EngineError with the caller's operation name, so the message
  // names the public call, such as EntityTexture, and not this helper.
  if (mesh == nullptr) EngineError(op, "the entity is not a mesh");
  return *mesh;
}
}  // namespace

// Only entity goes through Need. parent is handed to the member unchecked, so an empty parent is
// left for CopyEntity to handle.
std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& parent) {
  return Need(entity, "CopyEntity").CopyEntity(parent);
}

// Like every forwarder below, this one gives Need a name string matching its own function name,
// and it returns the member's result unchanged.
int FreeEntity(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "FreeEntity").FreeEntity();
}

// glob is passed through as an int. Any meaning of its values belongs to the TEntity member.
int PositionEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob) {
  return Need(entity, "PositionEntity").PositionEntity(x, y, z, glob);
}

int MoveEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z) {
  return Need(entity, "MoveEntity").MoveEntity(x, y, z);
}

int TranslateEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob) {
  return Need(entity, "TranslateEntity").TranslateEntity(x, y, z, glob);
}

int ScaleEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob) {
  return Need(entity, "ScaleEntity").ScaleEntity(x, y, z, glob);
}

// The angles go across in pitch, yaw, roll order, the order RotateEntity and TurnEntity take.
// Swapping them here would change which axis turns without any error.
int RotateEntity(const std::shared_ptr<TEntity>& entity, float pitch, float yaw, float roll, int glob) {
  return Need(entity, "RotateEntity").RotateEntity(pitch, yaw, roll, glob);
}

int TurnEntity(const std::shared_ptr<TEntity>& entity, float pitch, float yaw, float roll, int glob) {
  return Need(entity, "TurnEntity").TurnEntity(pitch, yaw, roll, glob);
}

// target is not checked here. Only the entity doing the pointing goes through Need.
int PointEntity(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& target, float roll) {
  return Need(entity, "PointEntity").PointEntity(target, roll);
}

// The file name is passed by reference to LoadAnimSeq, and its result is returned as it is.
int LoadAnimSeq(const std::shared_ptr<TEntity>& entity, const std::string& file) {
  return Need(entity, "LoadAnimSeq").LoadAnimSeq(file);
}

// first, last and seq reach ExtractAnimSeq unclamped. Any range checking is left to the member.
int ExtractAnimSeq(const std::shared_ptr<TEntity>& entity, int first, int last, int seq) {
  return Need(entity, "ExtractAnimSeq").ExtractAnimSeq(first, last, seq);
}

// mode, speed, seq and trans are forwarded in that order, with no check or conversion at this
// layer.
int Animate(const std::shared_ptr<TEntity>& entity, int mode, float speed, int seq, int trans) {
  return Need(entity, "Animate").Animate(mode, speed, seq, trans);
}

int SetAnimTime(const std::shared_ptr<TEntity>& entity, float time, int seq) {
  return Need(entity, "SetAnimTime").SetAnimTime(time, seq);
}

int AnimSeq(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "AnimSeq").AnimSeq();
}

int AnimLength(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "AnimLength").AnimLength();
}

float AnimTime(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "AnimTime").AnimTime();
}

int Animating(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "Animating").Animating();
}

// The colour components go across in red, green, blue order without clamping.
int EntityColor(const std::shared_ptr<TEntity>& entity, float red, float green, float blue) {
  return Need(entity, "EntityColor").EntityColor(red, green, blue);
}

int EntityAlpha(const std::shared_ptr<TEntity>& entity, float alpha) {
  return Need(entity, "EntityAlpha").EntityAlpha(alpha);
}

int EntityShininess(const std::shared_ptr<TEntity>& entity, float shine) {
  return Need(entity, "EntityShininess").EntityShininess(shine);
}

// Texturing needs a mesh, so this goes through NeedMesh. A non-mesh entity is reported under the
// name EntityTexture before the member is reached.
int EntityTexture(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TTexture>& texture, int frame,
                  int index) {
  return NeedMesh(entity, "EntityTexture").EntityTexture(texture, frame, index);
}

int EntityBlend(const std::shared_ptr<TEntity>& entity, int blend) {
  return Need(entity, "EntityBlend").EntityBlend(blend);
}

int EntityFX(const std::shared_ptr<TEntity>& entity, int fx) {
  return Need(entity, "EntityFX").EntityFX(fx);
}

int EntityAutoFade(const std::shared_ptr<TEntity>& entity, float near_distance, float far_distance) {
  return Need(entity, "EntityAutoFade").EntityAutoFade(near_distance, far_distance);
}

// Painting also needs a mesh and uses NeedMesh. brush itself is passed on without a check.
int PaintEntity(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TBrush>& brush) {
  return NeedMesh(entity, "PaintEntity").PaintEntity(brush);
}

int EntityOrder(const std::shared_ptr<TEntity>& entity, int order) {
  return Need(entity, "EntityOrder").EntityOrder(order);
}

int ShowEntity(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "ShowEntity").ShowEntity();
}

int HideEntity(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "HideEntity").HideEntity();
}

int NameEntity(const std::shared_ptr<TEntity>& entity, const std::string& name) {
  return Need(entity, "NameEntity").NameEntity(name);
}

// parent is unchecked here, and keep_global goes through as an int.
int EntityParent(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& parent, int keep_global) {
  return Need(entity, "EntityParent").EntityParent(parent, keep_global);
}

// The parent comes back as the shared_ptr the member returns. This layer adds no check on it.
std::shared_ptr<TEntity> GetParent(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "GetParent").GetParent();
}

// EntityX, EntityY and EntityZ each forward glob to the member of the same name. So do the pitch,
// yaw, roll and scale readers.
float EntityX(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityX").EntityX(glob);
}

float EntityY(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityY").EntityY(glob);
}

float EntityZ(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityZ").EntityZ(glob);
}

float EntityPitch(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityPitch").EntityPitch(glob);
}

float EntityYaw(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityYaw").EntityYaw(glob);
}

float EntityRoll(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityRoll").EntityRoll(glob);
}

// The string comes back by value from the member.
std::string EntityClass(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "EntityClass").EntityClass();
}

std::string EntityName(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "EntityName").EntityName();
}

int CountChildren(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "CountChildren").CountChildren();
}

// n goes through unchanged. Which index is the first child, and what an out-of-range index gives,
// are for the member to decide.
std::shared_ptr<TEntity> GetChild(const std::shared_ptr<TEntity>& entity, int n) {
  return Need(entity, "GetChild").GetChild(n);
}

std::shared_ptr<TEntity> FindChild(const std::shared_ptr<TEntity>& entity, const std::string& name) {
  return Need(entity, "FindChild").FindChild(name);
}

// other is not run through Need, so only the first entity gets this layer's check. The same holds
// for DeltaYaw and DeltaPitch.
float EntityDistance(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other) {
  return Need(entity, "EntityDistance").EntityDistance(other);
}

float DeltaYaw(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other) {
  return Need(entity, "DeltaYaw").DeltaYaw(other);
}

float DeltaPitch(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other) {
  return Need(entity, "DeltaPitch").DeltaPitch(other);
}

// i and j are passed through without any range check here.
float GetMatElement(const std::shared_ptr<TEntity>& entity, int i, int j) {
  return Need(entity, "GetMatElement").GetMatElement(i, j);
}

int ResetEntity(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "ResetEntity").ResetEntity();
}

int EntityRadius(const std::shared_ptr<TEntity>& entity, float radius_x, float radius_y) {
  return Need(entity, "EntityRadius").EntityRadius(radius_x, radius_y);
}

int EntityBox(const std::shared_ptr<TEntity>& entity, float x, float y, float z, float w, float h, float d) {
  return Need(entity, "EntityBox").EntityBox(x, y, z, w, h, d);
}

int EntityType(const std::shared_ptr<TEntity>& entity, int type, int recursive) {
  return Need(entity, "EntityType").EntityType(type, recursive);
}

int EntityPickMode(const std::shared_ptr<TEntity>& entity, int mode, int obscurer) {
  return Need(entity, "EntityPickMode").EntityPickMode(mode, obscurer);
}

// type is forwarded, and the collided entity comes back as the member returns it, possibly empty.
std::shared_ptr<TEntity> EntityCollided(const std::shared_ptr<TEntity>& entity, int type) {
  return Need(entity, "EntityCollided").EntityCollided(type);
}

int CountCollisions(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "CountCollisions").CountCollisions();
}

// index picks one of the entity's collisions. The collision readers below all forward it
// unchecked.
float CollisionX(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionX").CollisionX(index);
}

float CollisionY(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionY").CollisionY(index);
}

float CollisionZ(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionZ").CollisionZ(index);
}

float CollisionNX(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionNX").CollisionNX(index);
}

float CollisionNY(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionNY").CollisionNY(index);
}

float CollisionNZ(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionNZ").CollisionNZ(index);
}

float CollisionTime(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionTime").CollisionTime(index);
}

// Returns the shared_ptr the member gives for this collision, with no check at this layer.
std::shared_ptr<TEntity> CollisionEntity(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionEntity").CollisionEntity(index);
}

std::shared_ptr<TSurface> CollisionSurface(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionSurface").CollisionSurface(index);
}

int CollisionTriangle(const std::shared_ptr<TEntity>& entity, int index) {
  return Need(entity, "CollisionTriangle").CollisionTriangle(index);
}

int GetEntityType(const std::shared_ptr<TEntity>& entity) {
  return Need(entity, "GetEntityType").GetEntityType();
}

int MeshCullRadius(const std::shared_ptr<TEntity>& entity, float radius) {
  return Need(entity, "MeshCullRadius").MeshCullRadius(radius);
}

float EntityScaleX(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityScaleX").EntityScaleX(glob);
}

float EntityScaleY(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityScaleY").EntityScaleY(glob);
}

float EntityScaleZ(const std::shared_ptr<TEntity>& entity, int glob) {
  return Need(entity, "EntityScaleZ").EntityScaleZ(glob);
}

// Brush calls also go through Need, here with a TBrush handle, and pass their own name in the same
// way.
int FreeBrush(const std::shared_ptr<TBrush>& brush) {
  return Need(brush, "FreeBrush").FreeBrush();
}

int BrushColor(const std::shared_ptr<TBrush>& brush, float red, float green, float blue) {
  return Need(brush, "BrushColor").BrushColor(red, green, blue);
}

int BrushAlpha(const std::shared_ptr<TBrush>& brush, float alpha) {
  return Need(brush, "BrushAlpha").BrushAlpha(alpha);
}

int BrushShininess(const std::shared_ptr<TBrush>& brush, float shine) {
  return Need(brush, "BrushShininess").BrushShininess(shine);
}

// texture, frame and index are forwarded to the brush in that order, the same parameter order as
// EntityTexture.
int BrushTexture(const std::shared_ptr<TBrush>& brush, const std::shared_ptr<TTexture>& texture, int frame, int index) {
  return Need(brush, "BrushTexture").BrushTexture(texture, frame, index);
}

int BrushBlend(const std::shared_ptr<TBrush>& brush, int blend) {
  return Need(brush, "BrushBlend").BrushBlend(blend);
}

int BrushFX(const std::shared_ptr<TBrush>& brush, int fx) {
  return Need(brush, "BrushFX").BrushFX(fx);
}

// These transforms are static on TEntity and take no entity to check, so src and dest are passed
// on exactly as given, empty ones included.
int TFormPoint(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest) {
  return TEntity::TFormPoint(x, y, z, src, dest);
}
int TFormVector(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest) {
  return TEntity::TFormVector(x, y, z, src, dest);
}
int TFormNormal(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest) {
  return TEntity::TFormNormal(x, y, z, src, dest);
}
// TFormedX, TFormedY and TFormedZ take no arguments, so their values come from TEntity's side and
// not from anything passed here.
float TFormedX() {
  return TEntity::TFormedX();
}
float TFormedY() {
  return TEntity::TFormedY();
}
float TFormedZ() {
  return TEntity::TFormedZ();
}

// CreateBrush is a static factory on TBrush. No handle exists yet, so there is nothing to check.
std::shared_ptr<TBrush> CreateBrush(float red, float green, float blue) {
  return TBrush::CreateBrush(red, green, blue);
}
// Unlike the entity forwarders, this one does not pass the entity through Need.
// TBrush::GetEntityBrush receives the handle as given.
std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& entity) {
  return TBrush::GetEntityBrush(entity);
}

// VectorYaw and VectorPitch are pure vector maths on TVector. They take no entity or brush, so no
// handle is checked.
float VectorYaw(float x, float y, float z) {
  return TVector::VectorYaw(x, y, z);
}
float VectorPitch(float x, float y, float z) {
  return TVector::VectorPitch(x, y, z);
}
