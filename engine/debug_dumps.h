// TDebug: the developer's on-screen inspector. Counts the world's entities,
// walks an entity's subtree with keypad keys and shows pages of position,
// surface, brush and camera facts, with scene markers over the selection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBrush;
class TCamera;
class TEntity;
class TMesh;
class TSurface;

// One line of inspector text at a pixel position (x, y from the top-left).
struct DebugLine {
  int x = 0;
  int y = 0;
  std::string text;
  bool operator==(const DebugLine&) const = default;
};
using DebugLines = std::vector<DebugLine>;

// Inspector state kept between calls.
extern int32_t debug_child;
extern int32_t debug_surface;
extern int32_t debug_page;
extern int32_t debug_markers;
extern std::shared_ptr<TMesh> debug_sphere;
extern std::shared_ptr<TMesh> debug_overlay;
extern std::shared_ptr<TSurface> debug_overlay_surf;

// Keypad codes the inspector reacts to.
enum DebugKey : int32_t {
  kKeyPadPlus = 107,
  kKeyPadMinus = 109,
  kKeyPadMultiply = 106,
  kKeyPadDivide = 111,
  kKeyPad0 = 96,
};

// Where inspector text goes; TFlint2D::Text unless replaced (tests collect it).
using DebugTextSink = int (*)(int x, int y, const std::string& text);
void SetDebugTextSink(DebugTextSink sink);  // Null restores TFlint2D::Text
// Where key presses come from; KeyHit unless replaced.
using DebugKeySource = int32_t (*)(int32_t key);
void SetDebugKeySource(DebugKeySource source);  // Null restores KeyHit

// Number formats of the inspector: int32 plain, float32 as "%#.9g".
std::string DebugInt(int32_t value);
std::string DebugFloat(float value);

// The text of each page, without drawing (no GL).
DebugLines DebugWorldLines();
DebugLines DebugHeaderLines(const TEntity& selected, int32_t child, int32_t descendants);
DebugLines EntityInfo1Lines(const TEntity& entity);
DebugLines EntityInfo2Lines(const TEntity& entity, const std::shared_ptr<TSurface>& surface, int32_t surface_no);
DebugLines EntityInfo3Lines(const TEntity& entity, const std::shared_ptr<TSurface>& surface, int32_t surface_no);
DebugLines EntityInfo4Lines(const TEntity& entity, const std::shared_ptr<TCamera>& camera);

class TDebug {
 public:
  static int DebugWorld();
  // Returns the selected entity (the passed one when no descendant is selected);
  // Null, drawing nothing, for a Null entity.
  static std::shared_ptr<TEntity> DebugEntity(const std::shared_ptr<TEntity>& entity,
                                              const std::shared_ptr<TCamera>& camera);
  static int UpdateBoundingSphere(const std::shared_ptr<TEntity>& entity);
  static int UpdateSurface(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface);
  static int UpdateMarker(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& camera);
  static int EntityInfo1(const std::shared_ptr<TEntity>& entity);
  static int EntityInfo2(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface);
  static int EntityInfo3(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TSurface>& surface);
  static int EntityInfo4(const std::shared_ptr<TEntity>& entity, const std::shared_ptr<TCamera>& camera);
};
