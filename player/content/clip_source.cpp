// A clip's bytes for the mixer: a head in memory, a body read from a stream of
// the clip's own as the mixer asks for it, and a pad byte; and the SDL stream
// the mixer reads them through.
#include "player/content/clip_source.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstring>

#include "platform/core/stream.h"

namespace {

// The clip at [start, start + size) of the stream, read a few bytes at a time.
ClipReader StreamReader(TStream& stream, int64_t start, int64_t size) {
  return [&stream, start, size](uint64_t at, size_t count) {
    std::vector<uint8_t> bytes;
    if (at >= static_cast<uint64_t>(size) || !stream.Seek(start + static_cast<int64_t>(at))) return bytes;
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(size) - at)));
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
    return bytes;
  };
}

std::vector<uint8_t> ReadWhole(TStream& stream, int64_t start, int64_t size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!stream.Seek(start) || !stream.TryReadBytes(bytes.data(), size)) return {};
  return bytes;
}

// Where the mixer reads in a source.
struct Cursor {
  ClipSource* source;
  int64_t position = 0;
};

Cursor& CursorOf(SDL_RWops* ops) {
  return *static_cast<Cursor*>(ops->hidden.unknown.data1);
}

Sint64 SizeOfSource(SDL_RWops* ops) {
  return CursorOf(ops).source->Size();
}

Sint64 SeekInSource(SDL_RWops* ops, Sint64 offset, int whence) {
  Cursor& cursor = CursorOf(ops);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? cursor.position : cursor.source->Size();
  Sint64 to = 0;
  if (__builtin_add_overflow(base, offset, &to) || to < 0) return SDL_SetError("a seek outside the clip");
  cursor.position = to;
  return to;
}

size_t ReadFromSource(SDL_RWops* ops, void* out, size_t size, size_t count) {
  Cursor& cursor = CursorOf(ops);
  const int64_t left = std::max<int64_t>(0, cursor.source->Size() - cursor.position);
  if (size == 0 || left == 0) return 0;
  const auto objects = static_cast<int64_t>(std::min<uint64_t>(count, static_cast<uint64_t>(left) / size));
  const int64_t got =
      cursor.source->ReadAt(cursor.position, static_cast<uint8_t*>(out), objects * static_cast<int64_t>(size));
  cursor.position += got;
  return static_cast<size_t>(got) / size;
}

size_t WriteToSource(SDL_RWops*, const void*, size_t, size_t) {
  return 0;
}

int CloseSource(SDL_RWops* ops) {
  delete &CursorOf(ops);
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

ClipSource::ClipSource(std::vector<uint8_t> head, std::shared_ptr<TStream> body, int64_t body_at, int64_t body_size)
    : head_(std::move(head)), body_(std::move(body)), body_at_(body_at), body_size_(body_size) {}

std::unique_ptr<ClipSource> ClipSource::ForClip(std::shared_ptr<TStream> stream, int64_t at, int64_t size,
                                                SoundKind kind) {
  if (!stream || at < 0 || size <= 0 || size > stream->Size() - at) return nullptr;
  if (kind == SoundKind::kOggVorbis) {
    // The decoder reads the headers again as it opens the clip, so it is given
    // the very bytes that were checked; an Ogg Vorbis clip is small (about
    // 1 MB a minute).
    std::vector<uint8_t> checked = MixerClip(ReadWhole(*stream, at, size), kind);
    if (checked.empty()) return nullptr;
    return std::unique_ptr<ClipSource>(new ClipSource(std::move(checked), nullptr, 0, 0));
  }
  // The header is the player's own; of the clip only its sound data is read,
  // as it plays, and any bytes are sound.
  const std::optional<WavPlan> plan = PlanWav(StreamReader(*stream, at, size), static_cast<uint64_t>(size));
  if (!plan) return nullptr;
  return std::unique_ptr<ClipSource>(new ClipSource(plan->header, std::move(stream),
                                                    at + static_cast<int64_t>(plan->data_at),
                                                    static_cast<int64_t>(plan->data_size)));
}

int64_t ClipSource::Size() const {
  return static_cast<int64_t>(head_.size()) + body_size_ + (body_size_ & 1);
}

int64_t ClipSource::ReadAt(int64_t at, uint8_t* out, int64_t count) {
  const auto head = static_cast<int64_t>(head_.size());
  const int64_t end = std::min(Size(), at + count);
  int64_t position = at;
  if (position < head && position < end) {
    const int64_t n = std::min(end, head) - position;
    std::memcpy(out, head_.data() + position, static_cast<size_t>(n));
    position += n;
  }
  const int64_t body_end = std::min(end, head + body_size_);
  if (position < body_end) {
    // A file that shrank under the player ends the clip early.
    if (!body_->Seek(body_at_ + position - head)) return position - at;
    const int64_t got = body_->Read(out + (position - at), body_end - position);
    position += got;
    if (position < body_end) return position - at;
  }
  if (position < end) {
    out[position - at] = 0;  // the pad byte
    ++position;
  }
  return position - at;
}

SDL_RWops* ClipSource::OpenForMixer() {
  SDL_RWops* ops = SDL_AllocRW();
  if (ops == nullptr) return nullptr;
  ops->size = SizeOfSource;
  ops->seek = SeekInSource;
  ops->read = ReadFromSource;
  ops->write = WriteToSource;
  ops->close = CloseSource;
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->hidden.unknown.data1 = new Cursor{this};
  return ops;
}
