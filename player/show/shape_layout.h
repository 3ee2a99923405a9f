// Shape layouts: where one picture's destination lies on a set's shape (rings,
// tubes, spirals, walls, a tower, a waterfall, cubes, scattered flats, crossed
// walls, a custom shape's vertices, or parked beside the camera).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/entity.h"
#include "engine/pivot.h"
#include "platform/core/object_list.h"

// Lays out one destination under the anchor and returns its change time (ms
// before the set lays it out anew; 0 = it stays). others are the destinations
// of the set's other pictures, in list order; a random layout that lands
// exactly on one of them is drawn again (a bounded number of times).
float LayOutDestination(const std::shared_ptr<TEntity>& destination, int32_t index, int32_t shape,
                        const std::vector<std::shared_ptr<TEntity>>& others, const std::shared_ptr<TEntity>& anchor,
                        int32_t count);

// True when another destination sits exactly (local x, y, z) where this one is.
bool DestinationOverlaps(const std::shared_ptr<TEntity>& destination,
                         const std::vector<std::shared_ptr<TEntity>>& others);

// The destinations of the elements other than element, skipping Null entries.
template <class Element>
std::vector<std::shared_ptr<TEntity>> OtherDestinations(const Element& element, const TList<Element>& elements) {
  std::vector<std::shared_ptr<TEntity>> others;
  for (const auto& other : elements) {
    if (!other || other.get() == &element || !other->destination) continue;
    others.push_back(other->destination);
  }
  return others;
}

// Lays out the element's destination on the shape; index is its place among
// the pictures, count the number the shape is laid out for (0 = the count of
// elements). Element is the set's picture type: it has a destination pivot
// and a changeTime. 0.
template <class Element>
int32_t ShapeLayout(Element& element, int32_t index, int32_t shape, const TList<Element>& elements,
                    const std::shared_ptr<TPivot>& anchor, int32_t count) {
  if (count == 0) count = elements.Count();
  element.changeTime =
      LayOutDestination(element.destination, index, shape, OtherDestinations(element, elements), anchor, count);
  return 0;
}

// Lays the element out again when another destination sits where its own is. 0.
template <class Element>
int32_t RelayoutIfOverlapping(Element& element, int32_t index, int32_t shape, const TList<Element>& elements,
                              const std::shared_ptr<TPivot>& anchor, int32_t count) {
  if (DestinationOverlaps(element.destination, OtherDestinations(element, elements))) {
    ShapeLayout(element, index, shape, elements, anchor, count);
  }
  return 0;
}
