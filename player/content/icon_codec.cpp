// Set and shape icons through the platform's pixmaps.
#include "player/content/icon_codec.h"

#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"

namespace {

// Icons are drawn at a few hundred pixels at most. The limit is checked on the
// picture's header, since a file of a hundred bytes can declare a picture that
// takes half a gigabyte to decode.
constexpr int64_t kIconPixelLimit = 1024 * 1024;

}  // namespace

std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  const auto size = static_cast<int64_t>(bytes.size());
  int width = 0;
  int height = 0;
  if (!ProbePictureSize(bytes.data(), size, width, height)) return nullptr;
  if (static_cast<int64_t>(width) * height > kIconPixelLimit) return nullptr;
  return DecodePixmap(bytes.data(), size);
}

std::vector<uint8_t> EncodeIconPng(const TPixmap& pixmap, int32_t level) {
  return EncodePng(pixmap, level);
}
