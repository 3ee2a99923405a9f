// Icons kept as pictures or as picture files, decoded when drawn.
#include "player/content/icon_picture.h"

#include <utility>

#include "platform/pictures/pixmap.h"
#include "player/content/icon_codec.h"

IconPicture::IconPicture(std::shared_ptr<TPixmap> pixmap) : pixmap_(std::move(pixmap)) {
  if (!pixmap_) return;
  width_ = pixmap_->Width();
  height_ = pixmap_->Height();
}

IconPicture IconPicture::FromFile(std::vector<uint8_t> bytes) {
  IconPicture icon;
  int32_t width = 0;
  int32_t height = 0;
  if (!ProbeIconSize(bytes, width, height)) return icon;
  icon.file_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  icon.width_ = width;
  icon.height_ = height;
  return icon;
}

std::shared_ptr<TPixmap> IconPicture::Pixmap() const {
  if (pixmap_) return pixmap_;
  return file_ ? DecodeIconPixmap(*file_) : nullptr;
}
