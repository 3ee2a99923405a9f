// Set and shape icons through the platform's pixmaps.
#include "player/icon_codec.h"

#include "platform/pixmap.h"

std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  return DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::vector<uint8_t> EncodeIconPng(const TPixmap& pixmap, int32_t level) {
  return EncodePng(pixmap, level);
}
