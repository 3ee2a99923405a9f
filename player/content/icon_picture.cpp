// Icons kept as pictures or as picture files, decoded when drawn.
#include "player/content/icon_picture.h"

#include <utility>

#include "platform/core/stream.h"
#include "platform/pictures/pixmap.h"
#include "player/content/icon_codec.h"

namespace {

// The length bytes at start; empty when the stream gives fewer. Read where
// they lie, so that the stream's own reader (the content file's, under its
// lock) keeps its place.
std::vector<uint8_t> BytesAt(const TStream& stream, int64_t start, int64_t length) {
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (stream.ReadAt(start, bytes.data(), length) != length) bytes.clear();
  return bytes;
}

}  // namespace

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

IconPicture IconPicture::FromRecord(const std::shared_ptr<TStream>& stream, int64_t length) {
  IconPicture icon;
  if (!stream || length <= 0) return icon;
  const int64_t start = stream->Pos();
  stream->Seek(start + length);
  if (length > kLargestIconFileBytes) return icon;
  int32_t width = 0;
  int32_t height = 0;
  if (!ProbeIconSize(BytesAt(*stream, start, length), width, height)) return icon;
  icon.stream_ = stream;
  icon.start_ = start;
  icon.length_ = length;
  icon.width_ = width;
  icon.height_ = height;
  return icon;
}

std::shared_ptr<TPixmap> IconPicture::Pixmap() const {
  if (pixmap_) return pixmap_;
  if (file_) return DecodeIconPixmap(*file_);
  return stream_ ? DecodeIconPixmap(BytesAt(*stream_, start_, length_)) : nullptr;
}
