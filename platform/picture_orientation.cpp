// EXIF orientation: FreeImage reads the tag from the picture's header alone;
// the turn is a copy that takes each pixel from where the orientation says.
#include "platform/picture_orientation.h"

#include <FreeImage.h>

#include <cstring>
#include <limits>

namespace {

// Where the pixel at (x, y) of the upright picture lies in the stored one
// (width and height are the stored picture's).
struct SourcePixel {
  int x;
  int y;
};

SourcePixel SourceOf(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, height - 1 - x};
    case 7:
      return {width - 1 - y, height - 1 - x};
    case 8:
      return {width - 1 - y, x};
    default:
      return {x, y};
  }
}

}  // namespace

int ExifOrientation(const uint8_t* data, int64_t size) {
  if (!data || size <= 0 || size > std::numeric_limits<DWORD>::max()) return 1;
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
  if (!memory) return 1;
  int orientation = 1;
  // Only JPEG files carry the tag among the pictures the player shows.
  if (FreeImage_GetFileTypeFromMemory(memory, 0) == FIF_JPEG) {
    FIBITMAP* header = FreeImage_LoadFromMemory(FIF_JPEG, memory, FIF_LOAD_NOPIXELS);
    FITAG* tag = nullptr;
    if (header && FreeImage_GetMetadata(FIMD_EXIF_MAIN, header, "Orientation", &tag) && tag &&
        FreeImage_GetTagType(tag) == FIDT_SHORT && FreeImage_GetTagCount(tag) >= 1) {
      WORD value = 0;
      std::memcpy(&value, FreeImage_GetTagValue(tag), sizeof value);
      if (value >= 1 && value <= 8) orientation = value;
    }
    if (header) FreeImage_Unload(header);
  }
  FreeImage_CloseMemory(memory);
  return orientation;
}

PixmapPtr Upright(const PixmapPtr& picture, int orientation) {
  if (!picture || orientation <= 1 || orientation > 8) return picture;
  const int width = picture->Width();
  const int height = picture->Height();
  const bool crosswise = orientation >= 5;
  PixmapPtr upright = TPixmap::Create(crosswise ? height : width, crosswise ? width : height, false);
  for (int y = 0; y < upright->Height(); ++y) {
    uint8_t* out = upright->PixelAt(0, y);
    for (int x = 0; x < upright->Width(); ++x, out += TPixmap::kBytesPerPixel) {
      const SourcePixel from = SourceOf(orientation, x, y, width, height);
      std::memcpy(out, picture->PixelAt(from.x, from.y), TPixmap::kBytesPerPixel);
    }
  }
  upright->SetHasAlpha(picture->HasAlpha());
  return upright;
}

PixmapPtr DecodeUprightPixmap(const uint8_t* data, int64_t size, int size_hint) {
  return Upright(DecodePixmap(data, size, size_hint), ExifOrientation(data, size));
}
