// A review sheet of drawn pictures: each one over a dark, a light and a busy
// background, at full size and at the small sizes the player shows it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/artwork/canvas.h"

namespace artwork {

Picture ContactSheet(const std::vector<std::pair<std::string, Picture>>& pictures);

}  // namespace artwork
