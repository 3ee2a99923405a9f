// Writing the generator's pictures as 8-bit RGBA PNG files.
#pragma once

#include <string>

#include "tools/artwork/canvas.h"

namespace artwork {

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace artwork
