// The inspector's pages as plain text lines (testable without a display) and
// the TDebug operations that handle the keypad, keep the scene markers up to
// date and hand the lines to the 2D layer.
#include "engine/debug_dumps.h"

#include <cmath>
#include <cstdio>

#include "engine/brush.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/flint_2d.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "platform/display/input.h"

// DebugEntity clamps this to 0 through the selection root's descendant count. When GetChildFromAll
// finds nothing for it, the root itself is shown.
int32_t debug_child = 0;
// A 1-based surface number while a mesh is selected; 0 otherwise.
int32_t debug_surface = 0;
// Set by keypad 1 to 5. Pages 4 and 5 both reach the default branch and show the camera page.
int32_t debug_page = 1;
// 1 shows the sphere and surface overlay, 0 hides them. Keypad 0 flips it by 1 - value.
int32_t debug_markers = 1;
// Created lazily by UpdateBoundingSphere and UpdateSurface, and made again once Alive reports them
// freed.
std::shared_ptr<TMesh> debug_sphere;
std::shared_ptr<TMesh> debug_overlay;
std::shared_ptr<TSurface> debug_overlay_surf;

namespace {

// Both hooks start at the live defaults. The setters below put them back when given null.
DebugTextSink text_sink = &TFlint2D::Text;
int32_t KeyHitSource(int32_t key) { return KeyHit(key); }
DebugKeySource key_source = &KeyHitSource;

// Surfaces index their vertices in 16 bits.
constexpr int32_t kMaxOverlayVertices = 65536;

// Always returns 0, whatever the sink returns.
int Draw(const DebugLines& lines) {
  for (const auto& line : lines) text_sink(line.x, line.y, line.text);
  return 0;
}

bool Pressed(int32_t key) { return key_source(key) != 0; }

// Tiny values print as 0 so that rounding noise does not fill the page.
float Tidy(float v) { return (v > -0.0001f && v < 0.0001f) ? 0.0f : v; }

// A marker freed with the world (ClearWorld) has lost its brush and must be made anew.
bool Alive(const std::shared_ptr<TMesh>& marker) { return marker && marker->brush; }

// The middle of a mesh's bounds in world space; false for other entities.
bool BoundsCentre(const std::shared_ptr<TEntity>& entity, float& x, float& y, float& z) {
  // Takes the middle of min and max in mesh space, then TFormPoint maps it from the entity to
  // world space (null destination). For example, min_x -1 and max_x 3 give a local x of 1 before
  // the transform.
  const auto mesh = std::dynamic_pointer_cast<TMesh>(entity);
  if (!mesh) return false;
  TEntity::TFormPoint(mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f,
                      mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f,
                      mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f, entity, nullptr);
  x = TEntity::TFormedX();
  y = TEntity::TFormedY();
  z = TEntity::TFormedZ();
  return true;
}

void DrawProjected(TCamera& camera, float x, float y, float z, const std::string& label) {
  camera.CameraProject(x, y, z);
  // The casts truncate the projected coordinates toward zero.
  text_sink(static_cast<int>(TCamera::ProjectedX()), static_cast<int>(TCamera::ProjectedY()), label);
}

// Fixed rows run from y 100 to 220. Each texture slot takes a 60-pixel block from y 240, so slot 3
// sits at 420 to 460. Empty slots leave their block blank rather than closing up.
void AddBrushLines(DebugLines& out, const TBrush& b, int x) {
  out.push_back({x, 100, "Name: " + b.name});
  out.push_back({x, 120, "Red: " + DebugFloat(b.red)});
  out.push_back({x, 140, "Green: " + DebugFloat(b.green)});
  out.push_back({x, 160, "Blue: " + DebugFloat(b.blue)});
  out.push_back({x, 180, "Alpha: " + DebugFloat(b.alpha)});
  out.push_back({x, 200, "Blend: " + DebugInt(b.blend)});
  out.push_back({x, 220, "FX: " + DebugInt(b.fx)});
  for (int slot = 0; slot < 4; ++slot) {
    const auto& tex = b.tex[static_cast<size_t>(slot)];
    if (!tex) continue;
    const int y = 240 + slot * 60;
    const std::string prefix = "Tex" + std::to_string(slot);
    out.push_back({x, y, prefix + " Name: " + tex->file});
    out.push_back({x, y + 20, prefix + " Flags: " + DebugInt(tex->flags)});
    out.push_back({x, y + 40, prefix + " Blend: " + DebugInt(tex->blend)});
  }
}

// glob 1 gives global values, 0 local. The six lines are 20 pixels apart from y0, so the global
// block spans 100 to 200 and the local block 260 to 360.
void AddTransformLines(DebugLines& out, const TEntity& e, int glob, int y0) {
  const char* labels[] = {"X: ", "Y: ", "Z: ", "Pitch: ", "Yaw: ", "Roll: "};
  const float values[] = {e.EntityX(glob),     e.EntityY(glob),   e.EntityZ(glob),
                          e.EntityPitch(glob), e.EntityYaw(glob), e.EntityRoll(glob)};
  for (int i = 0; i < 6; ++i) out.push_back({0, y0 + i * 20, labels[i] + DebugFloat(Tidy(values[i]))});
}

}  // namespace

void SetDebugTextSink(DebugTextSink sink) { text_sink = sink ? sink : &TFlint2D::Text; }
void SetDebugKeySource(DebugKeySource source) { key_source = source ? source : &KeyHitSource; }

std::string DebugInt(int32_t value) { return std::to_string(value); }

// Nine significant digits are enough for a float32 to read back exactly. The # flag keeps the
// point and trailing zeros, so 1.0f prints as "1.00000000".
std::string DebugFloat(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(value));
  return buf;
}

// Counts use dynamic_cast, so an entity is counted under every listed class it derives from. Bones
// are found only by class_name. Null list entries are not counted at all.
DebugLines DebugWorldLines() {
  int32_t entities = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
  for (const auto& e : entity_list) {
    if (!e) continue;
    ++entities;
    if (dynamic_cast<const TCamera*>(e.get())) ++cameras;
    if (dynamic_cast<const TLight*>(e.get())) ++lights;
    if (dynamic_cast<const TPivot*>(e.get())) ++pivots;
    if (dynamic_cast<const TMesh*>(e.get())) ++meshes;
    if (dynamic_cast<const TSprite*>(e.get())) ++sprites;
    if (e->class_name == "Bone") ++bones;
  }
  return {{0, 120, "Entities: " + DebugInt(entities)}, {0, 140, "Cameras: " + DebugInt(cameras)},
          {0, 160, "Lights: " + DebugInt(lights)},     {0, 180, "Pivots: " + DebugInt(pivots)},
          {0, 200, "Meshes: " + DebugInt(meshes)},     {0, 220, "Sprites: " + DebugInt(sprites)},
          {0, 240, "Bones: " + DebugInt(bones)}};
}

DebugLines DebugHeaderLines(const TEntity& selected, int32_t child, int32_t descendants) {
  return {{0, 0,
           "Entity: " + DebugInt(child) + "/" + DebugInt(descendants) + ". Name: " + selected.name +
               ". Class: " + selected.class_name}};
}

DebugLines EntityInfo1Lines(const TEntity& entity) {
  DebugLines out{{0, 40, "1. Entity Position Info"}, {0, 80, "Global:"}};
  AddTransformLines(out, entity, 1, 100);
  out.push_back({0, 240, "Local:"});
  AddTransformLines(out, entity, 0, 260);
  for (int c = 0; c < 4; ++c) {
    // Column c is printed as screen row c (y 400 + c*20), with grid[i][c] at x = i*100. The page
    // therefore shows the matrix transposed.
    for (int i = 0; i < 4; ++i) out.push_back({i * 100, 400 + c * 20, DebugFloat(Tidy(entity.mat.grid[i][c]))});
  }
  return out;
}

DebugLines EntityInfo2Lines(const TEntity& entity, const std::shared_ptr<TSurface>& surface, int32_t surface_no) {
  const auto* mesh = dynamic_cast<const TMesh*>(&entity);
  // A non-mesh returns this single line, without the page title.
  if (!mesh) return {{0, 80, "Entity is not a mesh!"}};
  DebugLines out{{0, 40, "2. Surface Info"}};
  if (!surface) {
    out.push_back({0, 80, "No surface"});
    return out;
  }
  out.push_back({0, 80, "Surface " + DebugInt(surface_no) + "/" + DebugInt(mesh->CountSurfaces())});
  out.push_back({0, 100, "Vertices: " + DebugInt(surface->CountVertices()) + "/" + DebugInt(mesh->CountVertices())});
  out.push_back(
      {0, 120, "Triangles: " + DebugInt(surface->CountTriangles()) + "/" + DebugInt(mesh->CountTriangles())});
  out.push_back({0, 160, "Alpha Enabled: " + DebugInt(surface->alpha_enable)});
  out.push_back({0, 200, "Surf Vmin: " + DebugInt(surface->vmin)});
  out.push_back({0, 220, "Surf Vmax: " + DebugInt(surface->vmax)});
  return out;
}

DebugLines EntityInfo3Lines(const TEntity& entity, const std::shared_ptr<TSurface>& surface, int32_t surface_no) {
  DebugLines out{{0, 40, "3. Brush Info"}};
  if (!surface) {
    out.push_back({0, 100, "No surface"});
  } else {
    const auto* mesh = dynamic_cast<const TMesh*>(&entity);
    // The surface count shows 0 when the entity is not a mesh.
    const int32_t count = mesh ? mesh->CountSurfaces() : 0;
    out.push_back({0, 80, "Surface " + DebugInt(surface_no) + "/" + DebugInt(count) + " Brush:"});
    if (surface->brush) {
      AddBrushLines(out, *surface->brush, 0);
    } else {
      out.push_back({0, 100, "No brush"});
    }
  }
  out.push_back({200, 80, "Entity Brush:"});
  if (entity.brush) {
    AddBrushLines(out, *entity.brush, 200);
  } else {
    out.push_back({200, 100, "No brush"});
  }
  return out;
}

DebugLines EntityInfo4Lines(const TEntity& entity, const std::shared_ptr<TCamera>& camera) {
  DebugLines out{{0, 40, "3. Camera Info"}};
  if (!camera) {
    out.push_back({0, 80, "Camera entity not specified!"});
    return out;
  }
  // EntityInView wants a shared handle; the entity is always one the engine holds.
  auto& mutable_entity = const_cast<TEntity&>(entity);
  out.push_back({0, 80, "EntityInView: " + DebugFloat(camera->EntityInView(mutable_entity.shared_from_this()))});
  return out;
}

int TDebug::DebugWorld() { return Draw(DebugWorldLines()); }

std::shared_ptr<TEntity> TDebug::DebugEntity(const std::shared_ptr<TEntity>& entity,
                                             const std::shared_ptr<TCamera>& camera) {
  // Returns before any key is read or anything is drawn.
  if (!entity) return nullptr;
  int counter = 0;
  // The entity at the previous call's index gets colour 255,255,255 before the keys move the
  // index. counter is passed by reference and is set back to 0 before the second search.
  if (const auto previous = entity->GetChildFromAll(debug_child, counter, nullptr)) {
    previous->EntityColor(255, 255, 255);
  }

  if (Pressed(kKeyPadPlus)) debug_child += 1;
  if (Pressed(kKeyPadMinus)) debug_child -= 1;
  const int32_t descendants = TEntity::CountAllChildren(*entity, 0);
  if (debug_child < 0) debug_child = 0;
  // Keys are applied first, then the result is clamped. With 3 descendants and debug_child 3,
  // keypad plus gives 4, which is clamped back to 3.
  if (debug_child > descendants) debug_child = descendants;

  counter = 0;
  std::shared_ptr<TEntity> selected = entity->GetChildFromAll(debug_child, counter, nullptr);
  if (!selected) selected = entity;

  std::shared_ptr<TSurface> surface;
  if (const auto mesh = std::dynamic_pointer_cast<TMesh>(selected)) {
    if (Pressed(kKeyPadDivide)) debug_surface -= 1;
    if (Pressed(kKeyPadMultiply)) debug_surface += 1;
    if (debug_surface < 1) debug_surface = 1;
    // Clamped to 1 through CountSurfaces. For a mesh with no surfaces the second clamp leaves 0,
    // after the first had raised it to 1.
    if (debug_surface > mesh->CountSurfaces()) debug_surface = mesh->CountSurfaces();
    surface = mesh->GetSurface(debug_surface);
  } else {
    debug_surface = 0;
  }

  if (Pressed(kKeyPad0)) debug_markers = 1 - debug_markers;

  // Markers are refreshed with this call's selection before any page text is drawn.
  UpdateBoundingSphere(selected);
  UpdateSurface(selected, surface);
  UpdateMarker(selected, camera);

  for (int32_t page = 1; page <= 5; ++page) {
    // kKeyPad0 + page gives key codes 97 to 101 for pages 1 to 5.
    if (Pressed(kKeyPad0 + page)) debug_page = page;
  }

  Draw(DebugHeaderLines(*selected, debug_child, descendants));
  switch (debug_page) {
    case 1: EntityInfo1(selected); break;
    case 2: EntityInfo2(selected, surface); break;
    case 3: EntityInfo3(selected, surface); break;
    default: EntityInfo4(selected, camera); break;
  }
  return selected;
}

int TDebug::UpdateBoundingSphere(const std::shared_ptr<TEntity>& entity) {
  // The sphere is created on the first call and again after ClearWorld has stripped its brush.
  if (!Alive(debug_sphere)) {
    debug_sphere = TMesh::CreateSphere(16, nullptr);
    debug_sphere->EntityAlpha(0.25f);
    debug_sphere->EntityColor(255, 0, 0);
  }
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (debug_markers == 0 || !entity || !BoundsCentre(entity, x, y, z)) {
    debug_sphere->HideEntity();
    return 0;
  }
  debug_sphere->ShowEntity();
  // The radius is the largest of the cull radius scaled on each axis. For example, r 2 with global
  // scale (1, 3, 0.5) gives rx 2, ry 6, rz 1, so the radius is 6.
  const float r = std::fabs(entity->cull_radius);
  const float rx = r * entity->EntityScaleX(1);
  const float ry = r * entity->EntityScaleY(1);
  const float rz = r * entity->EntityScaleZ(1);
  float radius = std::fabs(rz);
  if (rx >= ry && rx >= rz) {
    radius = std::fabs(rx);
  } else if (ry >= rx && ry >= rz) {
    radius = std::fabs(ry);
  }
  debug_sphere->PositionEntity(x, y, z, 1);
  debug_sphere->ScaleEntity(radius, radius, radius, 0);
  return 0;
}

int TDebug::UpdateSurface(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface) {
  if (!Alive(debug_overlay)) {
    debug_overlay = TMesh::CreateMesh(nullptr);
    debug_overlay_surf = debug_overlay->CreateSurface(nullptr);
    debug_overlay->EntityColor(255, 0, 0);
    debug_overlay->EntityAlpha(0.5f);
    debug_overlay->EntityOrder(-99);
  } else {
    // A reused overlay is emptied on every call, so it holds only the current selection's
    // triangles.
    debug_overlay_surf->ClearSurface(1, 1);
  }
  if (debug_markers == 0 || !surface || !entity) {
    debug_overlay->HideEntity();
    return 0;
  }
  debug_overlay->ShowEntity();
  TSurface& out = *debug_overlay_surf;
  // Each copied triangle gets three vertices of its own, already in world space, which is why the
  // overlay mesh sits at the origin. The break allows at most 21845 triangles: after those, 65535
  // vertices are in use and 65535 + 3 exceeds 65536.
  for (int t = 0; t < surface->CountTriangles(); ++t) {
    // The copy is one set of three vertices per triangle; a very large surface
    // shows only the triangles whose vertices still fit the 16-bit indices.
    if (out.CountVertices() + 3 > kMaxOverlayVertices) break;
    int corners[3];
    for (int c = 0; c < 3; ++c) {
      const int v = surface->TriangleVertex(t, c);
      TEntity::TFormPoint(surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v), entity, nullptr);
      corners[c] = out.AddVertex(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0.0f, 0.0f);
    }
    out.AddTriangle(corners[0], corners[1], corners[2]);
  }
  debug_overlay->PositionMesh(0, 0, 0);
  return 0;
}

// Draws immediately through the text sink. "X" marks the bounds centre and "O" marks the global
// origin.
int TDebug::UpdateMarker(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& camera) {
  if (!camera || !entity) return 0;
  // Only a mesh has bounds to mark; other entities get just their origin.
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (BoundsCentre(entity, x, y, z)) DrawProjected(*camera, x, y, z, "X");
  DrawProjected(*camera, entity->EntityX(1), entity->EntityY(1), entity->EntityZ(1), "O");
  return 0;
}

// Each page wrapper draws nothing and returns 0 for a null entity.
int TDebug::EntityInfo1(const std::shared_ptr<TEntity>& entity) {
  return entity ? Draw(EntityInfo1Lines(*entity)) : 0;
}

int TDebug::EntityInfo2(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface) {
  return entity ? Draw(EntityInfo2Lines(*entity, surface, debug_surface)) : 0;
}

int TDebug::EntityInfo3(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface) {
  return entity ? Draw(EntityInfo3Lines(*entity, surface, debug_surface)) : 0;
}

int TDebug::EntityInfo4(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& camera) {
  return entity ? Draw(EntityInfo4Lines(*entity, camera)) : 0;
}
