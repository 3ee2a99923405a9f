// One frame of a shape's own motion: the set's anchor pivot revolves about the
// shape's axis while its other angles ease back to 0.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/pivot.h"

// step: frame step x show speed (signed); count: the set's picture count. 0.
int32_t TurnShape(float step, int32_t shape, const std::shared_ptr<TPivot>& anchor, int32_t count);
