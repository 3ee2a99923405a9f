// Forwarders of the flat interface for the render pass, pivots, lights,
// cameras, meshes and sprites.
#include "engine/api.h"
#include "engine/engine_error.h"
#include "engine/global.h"

// Takes no arguments and returns TGlobal's result unchanged.
int RenderWorld() {
  return TGlobal::RenderWorld();
}

// parent can be Null here, since it is passed on without going through Need.
std::shared_ptr<TPivot> CreatePivot(const std::shared_ptr<TEntity>& parent) {
  return TPivot::CreatePivot(parent);
}
// Returns whatever TLight::CreateLight gives back, including its Null when every light is in use.
std::shared_ptr<TLight> CreateLight(int type, const std::shared_ptr<TEntity>& parent) {
  return TLight::CreateLight(type, parent);
}
// The light methods below check the light through Need, which yields the object each call is made
// on.
int LightRange(const std::shared_ptr<TLight>& light, float range) {
  return Need(light, "LightRange").LightRange(range);
}
int LightColor(const std::shared_ptr<TLight>& light, float red, float green, float blue) {
  return Need(light, "LightColor").LightColor(red, green, blue);
}
int LightConeAngles(const std::shared_ptr<TLight>& light, float inner, float outer) {
  return Need(light, "LightConeAngles").LightConeAngles(inner, outer);
}

std::shared_ptr<TCamera> CreateCamera(const std::shared_ptr<TEntity>& parent) {
  return TCamera::CreateCamera(parent);
}
// All four viewport ints pass through unchanged after the camera is checked.
int CameraViewport(const std::shared_ptr<TCamera>& cam, int x, int y, int width, int height) {
  return Need(cam, "CameraViewport").CameraViewport(x, y, width, height);
}
int CameraClsColor(const std::shared_ptr<TCamera>& cam, float red, float green, float blue) {
  return Need(cam, "CameraClsColor").CameraClsColor(red, green, blue);
}
int CameraClsMode(const std::shared_ptr<TCamera>& cam, int colour, int zbuffer) {
  return Need(cam, "CameraClsMode").CameraClsMode(colour, zbuffer);
}
int CameraRange(const std::shared_ptr<TCamera>& cam, float near_distance, float far_distance) {
  return Need(cam, "CameraRange").CameraRange(near_distance, far_distance);
}
int CameraZoom(const std::shared_ptr<TCamera>& cam, float zoom) {
  return Need(cam, "CameraZoom").CameraZoom(zoom);
}
int CameraProjMode(const std::shared_ptr<TCamera>& cam, int mode) {
  return Need(cam, "CameraProjMode").CameraProjMode(mode);
}
int CameraFogMode(const std::shared_ptr<TCamera>& cam, int mode) {
  return Need(cam, "CameraFogMode").CameraFogMode(mode);
}
int CameraFogColor(const std::shared_ptr<TCamera>& cam, float red, float green, float blue) {
  return Need(cam, "CameraFogColor").CameraFogColor(red, green, blue);
}
int CameraFogRange(const std::shared_ptr<TCamera>& cam, float near_distance, float far_distance) {
  return Need(cam, "CameraFogRange").CameraFogRange(near_distance, far_distance);
}
int CameraProject(const std::shared_ptr<TCamera>& cam, float x, float y, float z) {
  return Need(cam, "CameraProject").CameraProject(x, y, z);
}
// Reads the file-level projected_x directly, with no camera and no check.
float ProjectedX() {
  return projected_x;
}
float ProjectedY() {
  return projected_y;
}
float ProjectedZ() {
  return projected_z;
}
// Only cam goes through Need and entity passes through unchecked; the cast truncates toward zero,
// so 0.7 becomes 0 and 1.9 becomes 1.
int EntityInView(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& cam) {
  return static_cast<int>(Need(cam, "EntityInView").EntityInView(entity));
}

// The mesh makers are static calls on TMesh, and parent passes through without a check.
std::shared_ptr<TMesh> CreateMesh(const std::shared_ptr<TEntity>& parent) {
  return TMesh::CreateMesh(parent);
}
// Returns TMesh::LoadMesh's base TEntity pointer as it is.
std::shared_ptr<TEntity> LoadMesh(const std::string& file, const std::shared_ptr<TEntity>& parent) {
  return TMesh::LoadMesh(file, parent);
}
std::shared_ptr<TEntity> LoadAnimMesh(const std::string& file, const std::shared_ptr<TEntity>& parent) {
  return TMesh::LoadAnimMesh(file, parent);
}
std::shared_ptr<TMesh> CreateCube(const std::shared_ptr<TEntity>& parent) {
  return TMesh::CreateCube(parent);
}
std::shared_ptr<TMesh> CreateSphere(int segments, const std::shared_ptr<TEntity>& parent) {
  return TMesh::CreateSphere(segments, parent);
}
std::shared_ptr<TMesh> CreateCylinder(int segments, int solid, const std::shared_ptr<TEntity>& parent) {
  return TMesh::CreateCylinder(segments, solid, parent);
}
std::shared_ptr<TMesh> CreateCone(int segments, int solid, const std::shared_ptr<TEntity>& parent) {
  return TMesh::CreateCone(segments, solid, parent);
}
// The copy is made through the checked mesh, and parent passes through unchecked.
std::shared_ptr<TMesh> CopyMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TEntity>& parent) {
  return Need(mesh, "CopyMesh").CopyMesh(parent);
}
// The result of AddMesh is never read; this function returns nullptr whatever happened.
std::shared_ptr<TMesh> AddMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TMesh>& target) {
  Need(mesh, "AddMesh").AddMesh(target);
  return nullptr;
}
// The editing functions from FlipMesh to PositionMesh follow the same form: the call is made
// through the checked mesh, and then nullptr is returned.
std::shared_ptr<TMesh> FlipMesh(const std::shared_ptr<TMesh>& mesh) {
  Need(mesh, "FlipMesh").FlipMesh();
  return nullptr;
}
std::shared_ptr<TMesh> PaintMesh(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TBrush>& brush) {
  Need(mesh, "PaintMesh").PaintMesh(brush);
  return nullptr;
}
std::shared_ptr<TMesh> FitMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z, float width, float height,
                               float depth, int uniform) {
  Need(mesh, "FitMesh").FitMesh(x, y, z, width, height, depth, uniform);
  return nullptr;
}
std::shared_ptr<TMesh> ScaleMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z) {
  Need(mesh, "ScaleMesh").ScaleMesh(x, y, z);
  return nullptr;
}
std::shared_ptr<TMesh> RotateMesh(const std::shared_ptr<TMesh>& mesh, float pitch, float yaw, float roll) {
  Need(mesh, "RotateMesh").RotateMesh(pitch, yaw, roll);
  return nullptr;
}
std::shared_ptr<TMesh> PositionMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z) {
  Need(mesh, "PositionMesh").PositionMesh(x, y, z);
  return nullptr;
}
// Checks the mesh, then forwards; the surface overload below does the same for a surface.
int UpdateNormals(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "UpdateNormals").UpdateNormals();
}
int UpdateNormals(const std::shared_ptr<TSurface>& surf) {
  return Need(surf, "UpdateNormals").UpdateNormals();
}
// Only the mesh is checked, and the brush, which may be Null, passes through.
std::shared_ptr<TSurface> CreateSurface(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TBrush>& brush) {
  return Need(mesh, "CreateSurface").CreateSurface(brush);
}
float MeshWidth(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "MeshWidth").MeshWidth();
}
float MeshHeight(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "MeshHeight").MeshHeight();
}
float MeshDepth(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "MeshDepth").MeshDepth();
}
int CountSurfaces(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "CountSurfaces").CountSurfaces();
}
// index passes through unchecked.
std::shared_ptr<TSurface> GetSurface(const std::shared_ptr<TMesh>& mesh, int index) {
  return Need(mesh, "GetSurface").GetSurface(index);
}
std::shared_ptr<TSurface> FindSurface(const std::shared_ptr<TMesh>& mesh, const std::shared_ptr<TBrush>& brush) {
  return Need(mesh, "FindSurface").FindSurface(brush);
}
int CountVertices(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "CountVertices").CountVertices();
}
int CountTriangles(const std::shared_ptr<TMesh>& mesh) {
  return Need(mesh, "CountTriangles").CountTriangles();
}

// The sprite makers are static calls on TSprite, and parent passes through without a check.
std::shared_ptr<TSprite> CreateSprite(const std::shared_ptr<TEntity>& parent) {
  return TSprite::CreateSprite(parent);
}
std::shared_ptr<TSprite> LoadSprite(const std::string& file, int flags, const std::shared_ptr<TEntity>& parent) {
  return TSprite::LoadSprite(file, flags, parent);
}
// The sprite setters below check the sprite through Need and pass their values on unchanged.
int RotateSprite(const std::shared_ptr<TSprite>& sprite, float angle) {
  return Need(sprite, "RotateSprite").RotateSprite(angle);
}
int ScaleSprite(const std::shared_ptr<TSprite>& sprite, float x, float y) {
  return Need(sprite, "ScaleSprite").ScaleSprite(x, y);
}
int HandleSprite(const std::shared_ptr<TSprite>& sprite, float x, float y) {
  return Need(sprite, "HandleSprite").HandleSprite(x, y);
}
int SpriteViewMode(const std::shared_ptr<TSprite>& sprite, int mode) {
  return Need(sprite, "SpriteViewMode").SpriteViewMode(mode);
}
