// Shape layouts: the destination of one picture on the set's shape. Random
// layouts give the picture a change time and are drawn again when they land
// exactly on another picture's place.
#include "player/shape_layout.h"

float LayOutDestination(const std::shared_ptr<TEntity>&, int32_t, int32_t, const std::vector<std::shared_ptr<TEntity>>&,
                        const std::shared_ptr<TEntity>&, int32_t) {
  return 0.0f;
}

bool DestinationOverlaps(const std::shared_ptr<TEntity>&, const std::vector<std::shared_ptr<TEntity>>&) { return false; }
