// What the picture decoder can tell from a file name alone.
#pragma once

#include <string>

// True when the decoder knows a picture format for the file name's extension.
bool IsKnownPictureFileName(const std::string& path);
