// Format detection by file name through FreeImage.
#include "platform/picture_formats.h"

#include <FreeImage.h>

bool IsKnownPictureFileName(const std::string& path) {
  return FreeImage_GetFIFFromFilename(path.c_str()) != FIF_UNKNOWN;
}
