// The draw order of one camera's meshes: positive orders first (highest first,
// a newcomer before its equals), then opaque order-0 meshes (latest first), then
// transparent order-0 meshes far to near (equal distances in order of adding),
// then negative orders (most negative last, equals in order of adding).
// RenderInsertPoint is the insertion rule one mesh at a time; TRenderList
// gives the same order for a whole frame without per-frame allocations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/entity.h"

class TMesh;

// Where a mesh of order o and depth key a goes in [first, last): the returned
// position is the one to insert before. entry(it) reads the entity at it.
template <class It, class Entry>
It RenderInsertPoint(It first, It last, int o, float a, Entry entry) {
  if (o > 0) {
    for (It it = first; it != last; ++it) {
      if (entry(it).order <= o) return it;
    }
    return last;
  }
  if (o < 0) {
    for (It it = last; it != first;) {
      const It prev = std::prev(it);
      if (entry(prev).order >= o) return it;
      it = prev;
    }
    return first;
  }
  if (a > 0.0f) {
    for (It it = last; it != first;) {
      const It prev = std::prev(it);
      const TEntity& e = entry(prev);
      if (e.order >= 0 && (e.alpha_order >= a || e.alpha_order == 0.0f)) return it;
      it = prev;
    }
    return first;
  }
  for (It it = first; it != last; ++it) {
    if (entry(it).order <= 0) return it;
  }
  return last;
}

class TRenderList {
 public:
  void Clear();
  // Records a mesh with its order and alpha_order as they are now.
  void Add(TMesh* mesh);
  // Puts the recorded meshes in draw order; Items() reads them.
  void Finish();
  const std::vector<TMesh*>& Items() const { return out_; }

 private:
  struct Entry {
    TMesh* mesh;
    int32_t order;
    float key;
    uint32_t seq;  // order of adding: ties resolve by it, so sorting needs no stable sort
  };
  std::vector<Entry> positive_, opaque_, transparent_, negative_;
  std::vector<TMesh*> out_;
  uint32_t seq_ = 0;
  // A positive-order mesh with a depth key can let transparent meshes pass in
  // front of it; then the one-at-a-time rule is applied as it is.
  bool needs_walk_ = false;
  std::vector<TMesh*> added_;
};
