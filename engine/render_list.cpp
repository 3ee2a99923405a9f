// TRenderList: the frame's draw order in buckets, sorted with the order of
// adding as the tie-break (see render_list.h).
#include "engine/render_list.h"

#include "engine/mesh.h"

// Empties every bucket without giving back capacity; seq_ restarts so tie-breaks count from this
// frame only.
void TRenderList::Clear() {
  positive_.clear();
  opaque_.clear();
  transparent_.clear();
  negative_.clear();
  out_.clear();
  added_.clear();
  seq_ = 0;
  needs_walk_ = false;
}

// Buckets by the values at this moment: order 0 with key 2.5 goes to transparent_, order 0 with
// key 0 to opaque_, order 3 to positive_.
void TRenderList::Add(TMesh* mesh) {
  const Entry e{mesh, mesh->order, mesh->alpha_order, seq_++};
  added_.push_back(mesh);
  if (e.order > 0) {
    if (e.key != 0.0f) needs_walk_ = true;
    positive_.push_back(e);
  } else if (e.order < 0) {
    negative_.push_back(e);
  } else if (e.key > 0.0f) {
    transparent_.push_back(e);
  } else {
    opaque_.push_back(e);
  }
}

void TRenderList::Finish() {
  out_.clear();
  // This path rereads each mesh's current order and alpha_order and inserts the meshes in adding
  // order, at quadratic cost.
  if (needs_walk_) {
    for (TMesh* mesh : added_) {
      const auto at = RenderInsertPoint(out_.begin(), out_.end(), mesh->order, mesh->alpha_order,
                                        [](std::vector<TMesh*>::iterator it) -> const TEntity& { return **it; });
      out_.insert(at, mesh);
    }
    return;
  }
  // Among equal orders the newer comes first, matching an insert before the first equal.
  std::sort(positive_.begin(), positive_.end(),
            [](const Entry& a, const Entry& b) { return a.order != b.order ? a.order > b.order : a.seq > b.seq; });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key > b.key : a.seq < b.seq; });
  std::sort(negative_.begin(), negative_.end(),
            [](const Entry& a, const Entry& b) { return a.order != b.order ? a.order > b.order : a.seq < b.seq; });
  for (const Entry& e : positive_) out_.push_back(e.mesh);
  // Reversed adding order, because each opaque order-0 mesh goes in before the earlier ones.
  for (auto it = opaque_.rbegin(); it != opaque_.rend(); ++it) out_.push_back(it->mesh);
  for (const Entry& e : transparent_) out_.push_back(e.mesh);
  for (const Entry& e : negative_) out_.push_back(e.mesh);
}
