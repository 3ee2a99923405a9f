// The picture file's window: refilled at the reading position whenever a read
// passes its end, so reading in order, skipping included, reads each part of
// the file once and a piece at a time.
#include "platform/pictures/picture_input.h"

#include <algorithm>
#include <cstring>

#include "platform/core/stream.h"

// Null data or a size of 0 or less leaves memory_ null and the length 0, so every read returns
// nothing; length_ can read memory_ because memory_ is declared before it.
PictureInput::PictureInput(const TStream& stream, int64_t offset, int64_t length)
    : stream_(&stream), offset_(offset), length_(std::max<int64_t>(length, 0)) {}

PictureInput::PictureInput(const uint8_t* data, int64_t size)
    : memory_(data && size > 0 ? TStream::FromMemory(data, size) : nullptr),
      length_(memory_ ? size : 0) {
  // Set here rather than in the list: stream_ is declared before memory_, so the list would read
  // memory_ before it is made.
  stream_ = memory_.get();
}

PictureInput::~PictureInput() = default;

void PictureInput::Seek(int64_t position) {
  position_ = std::clamp<int64_t>(position, 0, length_);
}

void PictureInput::Skip(int64_t count) {
  // A negative count moves nowhere, and a count past the end stops at the end.
  Seek(position_ + std::clamp<int64_t>(count, 0, Remaining()));
}

void PictureInput::Fill() {
  // The window is made on the first fill, so an input read only through Head never holds it.
  if (window_.empty()) window_.resize(static_cast<size_t>(kWindowBytes));
  const int64_t wanted = std::min(kWindowBytes, Remaining());
  window_at_ = position_;
  window_bytes_ = stream_ && wanted > 0 ? stream_->ReadAt(offset_ + position_, window_.data(), wanted) : 0;
}

std::span<const uint8_t> PictureInput::Peek() {
  // Refills only when the position has left the window: with a full window at 0, a Seek to 300000
  // refills from 300000.
  if (position_ < window_at_ || position_ >= window_at_ + window_bytes_) Fill();
  const int64_t from = position_ - window_at_;
  // A fill that read nothing (at the end, or from a stream that gives no more) leaves
  // window_bytes_ 0 and the span empty.
  if (from >= window_bytes_) return {};
  return {window_.data() + from, static_cast<size_t>(window_bytes_ - from)};
}

std::span<const uint8_t> PictureInput::Next() {
  const std::span<const uint8_t> piece = Peek();
  position_ += std::ssize(piece);
  return piece;
}

int64_t PictureInput::Read(void* destination, int64_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  int64_t done = 0;
  while (done < count) {
    const std::span<const uint8_t> piece = Peek();
    if (piece.empty()) break;
    const int64_t n = std::min(count - done, std::ssize(piece));
    std::memcpy(out + done, piece.data(), static_cast<size_t>(n));
    position_ += n;
    done += n;
  }
  return done;
}

std::vector<uint8_t> PictureInput::Head(int64_t count) const {
  std::vector<uint8_t> head(static_cast<size_t>(std::clamp<int64_t>(count, 0, length_)));
  const int64_t got = stream_ ? stream_->ReadAt(offset_, head.data(), std::ssize(head)) : 0;
  head.resize(static_cast<size_t>(got));
  return head;
}
