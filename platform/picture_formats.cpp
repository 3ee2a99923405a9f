// Format detection by file name or by content through FreeImage.
#include "platform/picture_formats.h"

#include <FreeImage.h>

bool IsKnownPictureFileName(const std::string& path) {
  return FreeImage_GetFIFFromFilename(path.c_str()) != FIF_UNKNOWN;
}

bool HasPictureContent(const std::string& path) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
  return format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format);
}
