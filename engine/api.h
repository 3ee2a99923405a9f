// The engine's flat procedural interface: free functions named after the
// operations they forward to, the object first, so a program drives the engine
// without naming classes. Each is a thin forwarder; a Null object is a program
// error. Later modules add their own functions here.
// EntityTexture and PaintEntity take meshes (and sprites) only.
#pragma once

#include <memory>
#include <string>

#include "engine/api_display.h"
#include "engine/brush.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "engine/texture.h"

// Forward declaration of TSurface, the type returned by CollisionSurface and PickedSurface;
// engine/surface.h is also included above, so the full class is visible here as well.
class TSurface;

// --- entities -----------------------------------------------------------------
std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& entity,
                                    const std::shared_ptr<TEntity>& parent = nullptr);
// The entity comes in by const reference, so FreeEntity cannot reset the caller's shared_ptr; the
// caller's handle still points where it did after the call returns.
int FreeEntity(const std::shared_ptr<TEntity>& entity);
// glob defaults to 0 here and on every other function below that takes it, so a call that leaves
// it out always takes the 0 case.
int PositionEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob = 0);
int MoveEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z);
int TranslateEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob = 0);
int ScaleEntity(const std::shared_ptr<TEntity>& entity, float x, float y, float z, int glob = 0);
// RotateEntity and TurnEntity take the angles in the same order, pitch, yaw, roll, followed by the
// same glob flag.
int RotateEntity(const std::shared_ptr<TEntity>& entity, float pitch, float yaw, float roll, int glob = 0);
int TurnEntity(const std::shared_ptr<TEntity>& entity, float pitch, float yaw, float roll, int glob = 0);
// roll defaults to 0.0f; target is a second entity, separate from the one being turned.
int PointEntity(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& target, float roll = 0.0f);
int LoadAnimSeq(const std::shared_ptr<TEntity>& entity, const std::string& file);
// seq defaults to 0 here and in Animate and SetAnimTime, so calls that omit it all address
// sequence 0.
int ExtractAnimSeq(const std::shared_ptr<TEntity>& entity, int first, int last, int seq = 0);
// With every default taken, Animate(e) is the same call as Animate(e, 1, 1.0f, 0, 0).
int Animate(const std::shared_ptr<TEntity>& entity, int mode = 1, float speed = 1.0f, int seq = 0, int trans = 0);
int SetAnimTime(const std::shared_ptr<TEntity>& entity, float time, int seq = 0);
int AnimSeq(const std::shared_ptr<TEntity>& entity);
int AnimLength(const std::shared_ptr<TEntity>& entity);
// AnimTime returns a float, while AnimSeq, AnimLength and Animating return ints.
float AnimTime(const std::shared_ptr<TEntity>& entity);
int Animating(const std::shared_ptr<TEntity>& entity);
int EntityColor(const std::shared_ptr<TEntity>& entity, float red, float green, float blue);
int EntityAlpha(const std::shared_ptr<TEntity>& entity, float alpha);
int EntityShininess(const std::shared_ptr<TEntity>& entity, float shine);
// frame and index default to 0, so EntityTexture(e, t) is EntityTexture(e, t, 0, 0); BrushTexture
// below takes the same pair with the same defaults.
int EntityTexture(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TTexture>& texture, int frame = 0,
                  int index = 0);
int EntityBlend(const std::shared_ptr<TEntity>& entity, int blend);
int EntityFX(const std::shared_ptr<TEntity>& entity, int fx);
// Near distance first, then far; CameraRange and CameraFogRange below take their two distances in
// the same order.
int EntityAutoFade(const std::shared_ptr<TEntity>& entity, float near_distance, float far_distance);
int PaintEntity(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TBrush>& brush);
int EntityOrder(const std::shared_ptr<TEntity>& entity, int order);
int ShowEntity(const std::shared_ptr<TEntity>& entity);
int HideEntity(const std::shared_ptr<TEntity>& entity);
int NameEntity(const std::shared_ptr<TEntity>& entity, const std::string& name);
// keep_global defaults to 1, unlike the glob flags elsewhere, which default to 0.
int EntityParent(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& parent, int keep_global = 1);
// The parent comes back as a base TEntity pointer whatever kind of entity it is.
std::shared_ptr<TEntity> GetParent(const std::shared_ptr<TEntity>& entity);
// EntityX/Y/Z, EntityPitch/Yaw/Roll and EntityScaleX/Y/Z each return one float component, so
// reading a whole position or rotation takes three calls.
float EntityX(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityY(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityZ(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityPitch(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityYaw(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityRoll(const std::shared_ptr<TEntity>& entity, int glob = 0);
// Both return a std::string by value.
std::string EntityClass(const std::shared_ptr<TEntity>& entity);
std::string EntityName(const std::shared_ptr<TEntity>& entity);
int CountChildren(const std::shared_ptr<TEntity>& entity);
// GetChild selects a child by the int n and FindChild by name; both return a base TEntity pointer.
std::shared_ptr<TEntity> GetChild(const std::shared_ptr<TEntity>& entity, int n);
std::shared_ptr<TEntity> FindChild(const std::shared_ptr<TEntity>& entity, const std::string& name);
// EntityDistance, DeltaYaw and DeltaPitch each take a second entity and return one float computed
// between the two.
float EntityDistance(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other);
float DeltaYaw(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other);
float DeltaPitch(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TEntity>& other);
// i and j are plain ints with no defaults; together they select one float element.
float GetMatElement(const std::shared_ptr<TEntity>& entity, int i, int j);
int ResetEntity(const std::shared_ptr<TEntity>& entity);
// radius_y defaults to 0.0f, so a call with a single radius passes 0 as the second.
int EntityRadius(const std::shared_ptr<TEntity>& entity, float radius_x, float radius_y = 0.0f);
// Six floats in the order x, y, z, w, h, d, none of them defaulted.
int EntityBox(const std::shared_ptr<TEntity>& entity, float x, float y, float z, float w, float h, float d);
// recursive defaults to 0.
int EntityType(const std::shared_ptr<TEntity>& entity, int type, int recursive = 0);
// obscurer defaults to 1.
int EntityPickMode(const std::shared_ptr<TEntity>& entity, int mode, int obscurer = 1);
std::shared_ptr<TEntity> EntityCollided(const std::shared_ptr<TEntity>& entity, int type);
// Each getter from CollisionX to CollisionTriangle reads one field of the collision chosen by
// index, and CountCollisions returns an int count for the same entity.
int CountCollisions(const std::shared_ptr<TEntity>& entity);
float CollisionX(const std::shared_ptr<TEntity>& entity, int index);
float CollisionY(const std::shared_ptr<TEntity>& entity, int index);
float CollisionZ(const std::shared_ptr<TEntity>& entity, int index);
float CollisionNX(const std::shared_ptr<TEntity>& entity, int index);
float CollisionNY(const std::shared_ptr<TEntity>& entity, int index);
float CollisionNZ(const std::shared_ptr<TEntity>& entity, int index);
float CollisionTime(const std::shared_ptr<TEntity>& entity, int index);
std::shared_ptr<TEntity> CollisionEntity(const std::shared_ptr<TEntity>& entity, int index);
// Returns a TSurface pointer, which is why TSurface is declared above.
std::shared_ptr<TSurface> CollisionSurface(const std::shared_ptr<TEntity>& entity, int index);
int CollisionTriangle(const std::shared_ptr<TEntity>& entity, int index);
// GetEntityType reads back an int, while EntityType above sets one and takes an optional recursive
// flag.
int GetEntityType(const std::shared_ptr<TEntity>& entity);
// Takes a TEntity pointer, not a TMesh, so any kind of entity passes the compiler here.
int MeshCullRadius(const std::shared_ptr<TEntity>& entity, float radius);
float EntityScaleX(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityScaleY(const std::shared_ptr<TEntity>& entity, int glob = 0);
float EntityScaleZ(const std::shared_ptr<TEntity>& entity, int glob = 0);

// Transforms between spaces (Null = the world); read the result with TFormedX/Y/Z.
int TFormPoint(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest);
// Same argument order as TFormPoint: three components, then src, then dest.
int TFormVector(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest);
int TFormNormal(float x, float y, float z, const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest);
// TFormedX/Y/Z take no arguments, so each result has to be read before another TForm call is made.
float TFormedX();
float TFormedY();
float TFormedZ();

// --- brushes ------------------------------------------------------------------
std::shared_ptr<TBrush> CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
// The only brush function here whose first argument is an entity rather than a brush.
std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& entity);
int FreeBrush(const std::shared_ptr<TBrush>& brush);
// BrushColor through BrushFX take the same arguments, with the same defaults, as EntityColor
// through EntityFX.
int BrushColor(const std::shared_ptr<TBrush>& brush, float red, float green, float blue);
int BrushAlpha(const std::shared_ptr<TBrush>& brush, float alpha);
int BrushShininess(const std::shared_ptr<TBrush>& brush, float shine);
int BrushTexture(const std::shared_ptr<TBrush>& brush, const std::shared_ptr<TTexture>& texture, int frame = 0,
                 int index = 0);
int BrushBlend(const std::shared_ptr<TBrush>& brush, int blend);
int BrushFX(const std::shared_ptr<TBrush>& brush, int fx);

// --- vectors ------------------------------------------------------------------
float VectorYaw(float x, float y, float z);
// VectorYaw and VectorPitch take a bare x, y, z and no entity.
float VectorPitch(float x, float y, float z);

// --- the render pass ------------------------------------------------------------
int RenderWorld();

// --- pivots, lights -------------------------------------------------------------
std::shared_ptr<TPivot> CreatePivot(const std::shared_ptr<TEntity>& parent = nullptr);
// Null when all eight lights are in use.
std::shared_ptr<TLight> CreateLight(int type = 1, const std::shared_ptr<TEntity>& parent = nullptr);
// These take a TLight pointer, so the Null that CreateLight can return has to be checked before it
// is passed here.
int LightRange(const std::shared_ptr<TLight>& light, float range);
int LightColor(const std::shared_ptr<TLight>& light, float red, float green, float blue);
int LightConeAngles(const std::shared_ptr<TLight>& light, float inner, float outer);

// --- cameras --------------------------------------------------------------------
std::shared_ptr<TCamera> CreateCamera(const std::shared_ptr<TEntity>& parent = nullptr);
// The viewport is four ints: x, y, width, height.
int CameraViewport(const std::shared_ptr<TCamera>& cam, int x, int y, int width, int height);
int CameraClsColor(const std::shared_ptr<TCamera>& cam, float red, float green, float blue);
// colour and zbuffer are two separate int switches, both required.
int CameraClsMode(const std::shared_ptr<TCamera>& cam, int colour, int zbuffer);
int CameraRange(const std::shared_ptr<TCamera>& cam, float near_distance, float far_distance);
int CameraZoom(const std::shared_ptr<TCamera>& cam, float zoom);
int CameraProjMode(const std::shared_ptr<TCamera>& cam, int mode);
int CameraFogMode(const std::shared_ptr<TCamera>& cam, int mode);
int CameraFogColor(const std::shared_ptr<TCamera>& cam, float red, float green, float blue);
int CameraFogRange(const std::shared_ptr<TCamera>& cam, float near_distance, float far_distance);
// Returns an int; the projected position is read back through ProjectedX/Y/Z, which take no
// camera.
int CameraProject(const std::shared_ptr<TCamera>& cam, float x, float y, float z);
float ProjectedX();
float ProjectedY();
float ProjectedZ();
// The camera's EntityInView cut to an integer toward zero.
int EntityInView(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& cam);

// --- meshes ---------------------------------------------------------------------
std::shared_ptr<TMesh> CreateMesh(const std::shared_ptr<TEntity>& parent = nullptr);
// LoadMesh and LoadAnimMesh return a base TEntity pointer, while CreateMesh and the shape makers
// return a TMesh pointer.
std::shared_ptr<TEntity> LoadMesh(const std::string& file, const std::shared_ptr<TEntity>& parent = nullptr);
std::shared_ptr<TEntity> LoadAnimMesh(const std::string& file, const std::shared_ptr<TEntity>& parent = nullptr);
std::shared_ptr<TMesh> CreateCube(const std::shared_ptr<TEntity>& parent = nullptr);
// segments defaults to 8 for the sphere, cylinder and cone, and solid defaults to 1 for the last
// two.
std::shared_ptr<TMesh> CreateSphere(int segments = 8, const std::shared_ptr<TEntity>& parent = nullptr);
std::shared_ptr<TMesh> CreateCylinder(int segments = 8, int solid = 1,
                                      const std::shared_ptr<TEntity>& parent = nullptr);
std::shared_ptr<TMesh> CreateCone(int segments = 8, int solid = 1, const std::shared_ptr<TEntity>& parent = nullptr);
// CopyMesh returns a real TMesh pointer, unlike the editing functions that follow.
std::shared_ptr<TMesh> CopyMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TEntity>& parent = nullptr);
// The editing functions return Null.
std::shared_ptr<TMesh> AddMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TMesh>& target);
std::shared_ptr<TMesh> FlipMesh(const std::shared_ptr<TMesh>& mesh);
std::shared_ptr<TMesh> PaintMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TBrush>& brush);
std::shared_ptr<TMesh> FitMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z, float width, float height,
                               float depth, int uniform = 0);
std::shared_ptr<TMesh> ScaleMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z);
std::shared_ptr<TMesh> RotateMesh(const std::shared_ptr<TMesh>& mesh, float pitch, float yaw, float roll);
std::shared_ptr<TMesh> PositionMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z);
// Overloaded on TMesh and TSurface pointers; a bare nullptr literal matches both and does not
// compile, so a Null has to be given as a typed pointer.
int UpdateNormals(const std::shared_ptr<TMesh>& mesh);
int UpdateNormals(const std::shared_ptr<TSurface>& surf);
// brush defaults to nullptr.
std::shared_ptr<TSurface> CreateSurface(const std::shared_ptr<TMesh>& mesh,
                                        const std::shared_ptr<TBrush>& brush = nullptr);
float MeshWidth(const std::shared_ptr<TMesh>& mesh);
float MeshHeight(const std::shared_ptr<TMesh>& mesh);
float MeshDepth(const std::shared_ptr<TMesh>& mesh);
int CountSurfaces(const std::shared_ptr<TMesh>& mesh);
std::shared_ptr<TSurface> GetSurface(const std::shared_ptr<TMesh>& mesh, int index);
std::shared_ptr<TSurface> FindSurface(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TBrush>& brush);
// CountVertices and CountTriangles are also overloaded for surfaces in api_display.h, and the
// pointer type picks which one is called.
int CountVertices(const std::shared_ptr<TMesh>& mesh);
int CountTriangles(const std::shared_ptr<TMesh>& mesh);

// --- sprites --------------------------------------------------------------------
std::shared_ptr<TSprite> CreateSprite(const std::shared_ptr<TEntity>& parent = nullptr);
// flags defaults to 1 here, while LoadTexture's defaults to 9.
std::shared_ptr<TSprite> LoadSprite(const std::string& file, int flags = 1,
                                    const std::shared_ptr<TEntity>& parent = nullptr);
int RotateSprite(const std::shared_ptr<TSprite>& sprite, float angle);
// ScaleSprite and HandleSprite each take just an x and a y.
int ScaleSprite(const std::shared_ptr<TSprite>& sprite, float x, float y);
int HandleSprite(const std::shared_ptr<TSprite>& sprite, float x, float y);
int SpriteViewMode(const std::shared_ptr<TSprite>& sprite, int mode);

// --- picking --------------------------------------------------------------------
// Each returns the nearest pickable entity on its line, or Null; the details of
// the last hit stay readable through the Picked getters until the next hit.
// CameraPick takes screen pixels from the top-left of the display.
std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>& cam, float x, float y);
// Picks from the entity over a float range.
std::shared_ptr<TEntity> EntityPick(const std::shared_ptr<TEntity>& entity, float range);
// A start point, then a dx, dy, dz delta, then a radius that defaults to 0.0f.
std::shared_ptr<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0.0f);
// 1 when nothing pickable lies between the two entities (or the first thing hit
// is dest); leaves the pick results as they were.
int EntityVisible(const std::shared_ptr<TEntity>& src, const std::shared_ptr<TEntity>& dest);
// The Picked getters take no arguments and all describe the same last hit.
float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();
std::shared_ptr<TEntity> PickedEntity();
std::shared_ptr<TSurface> PickedSurface();
int PickedTriangle();

// --- collisions and the world update ---------------------------------------------
int Collisions(int src_type, int des_type, int method, int response);
int ClearCollisions();
// speed defaults to 1.0f.
int UpdateWorld(float speed = 1.0f);
