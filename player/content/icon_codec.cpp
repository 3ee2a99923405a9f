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

bool ProbeIconSize(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height) {
  if (bytes.empty() || static_cast<int64_t>(bytes.size()) > kLargestIconFileBytes) return false;
  int w = 0;
  int h = 0;
  if (!ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), w, h)) return false;
  if (static_cast<int64_t>(w) * h > kIconPixelLimit) return false;
  width = w;
  height = h;
  return true;
}

std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>& bytes) {
  int32_t width = 0;
  int32_t height = 0;
  if (!ProbeIconSize(bytes, width, height)) return nullptr;
  return DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::vector<uint8_t> EncodeIconPng(const TPixmap& pixmap, int32_t level) {
  return EncodePng(pixmap, level);
}
