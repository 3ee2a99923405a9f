// What the picture decoder can tell from a file name alone, or from a file's
// first bytes.
#pragma once

#include <string>

// True when the decoder knows a picture format for the file name's extension.
bool IsKnownPictureFileName(const std::string& path);
// True when the file's first bytes are those of a picture format the decoder reads.
bool HasPictureContent(const std::string& path);
