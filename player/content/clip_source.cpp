// A clip's bytes for the mixer: a head in memory, a body read from a stream of
// the clip's own as the mixer asks for it, and a tail in memory; and the SDL
// stream the mixer reads them through.
#include "player/content/clip_source.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <cstring>

#include "platform/core/stream.h"

namespace {

// Where the mixer reads in a source.
struct Cursor {
  // Not owned: the source outlives every cursor over it, and CloseSource frees only the cursor.
  ClipSource* source;
  // A seek may leave this past the end of the source; reads there return 0.
  int64_t position = 0;
};

Cursor& CursorOf(SDL_RWops* ops) {
  return *static_cast<Cursor*>(ops->hidden.unknown.data1);
}

Sint64 SizeOfSource(SDL_RWops* ops) {
  return CursorOf(ops).source->Size();
}

// Any whence other than set or current counts from the end. A seek past the end is allowed; only a
// target below 0 or one that overflows is refused, with SDL_SetError's -1.
Sint64 SeekInSource(SDL_RWops* ops, Sint64 offset, int whence) {
  Cursor& cursor = CursorOf(ops);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? cursor.position : cursor.source->Size();
  Sint64 to = 0;
  if (__builtin_add_overflow(base, offset, &to) || to < 0) return SDL_SetError("a seek outside the clip");
  cursor.position = to;
  return to;
}

// Only whole objects are read: with size 4, count 10 and 7 bytes left, one object (4 bytes) is
// read.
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

// Frees the cursor that OpenForMixer made and the SDL stream itself; the ClipSource stays.
int CloseSource(SDL_RWops* ops) {
  delete &CursorOf(ops);
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

// Holds the stream by reference and reads at most count bytes, never past size: empty when from is
// at or past size or the seek fails, shorter when the stream reads short.
ClipReader StreamClipReader(TStream& stream, int64_t at, int64_t size) {
  return [&stream, at, size](uint64_t from, size_t count) {
    std::vector<uint8_t> bytes;
    if (from >= static_cast<uint64_t>(size) || !stream.Seek(at + static_cast<int64_t>(from))) return bytes;
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(size) - from)));
    bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
    return bytes;
  };
}

ClipSource::ClipSource(ClipPlan plan, std::shared_ptr<TStream> body, int64_t body_at)
    : head_(std::move(plan.head)),
      body_(std::move(body)),
      body_at_(body_at),
      body_size_(static_cast<int64_t>(plan.body_size)),
      tail_(std::move(plan.tail)) {}

std::unique_ptr<ClipSource> ClipSource::ForClip(std::shared_ptr<TStream> stream, int64_t at, int64_t size,
                                                SoundKind kind) {
  // size is compared with what remains after at, so at + size is never computed and cannot
  // overflow.
  if (!stream || at < 0 || size <= 0 || size > stream->Size() - at) return nullptr;
  std::optional<ClipPlan> plan = PlanClip(StreamClipReader(*stream, at, size), static_cast<uint64_t>(size), kind);
  if (!plan) return nullptr;
  // The plan places the body within the clip; this makes it an offset in the stream.
  const int64_t body_at = at + static_cast<int64_t>(plan->body_at);
  return std::unique_ptr<ClipSource>(new ClipSource(std::move(*plan), std::move(stream), body_at));
}

int64_t ClipSource::Size() const {
  return static_cast<int64_t>(head_.size()) + body_size_ + static_cast<int64_t>(tail_.size());
}

// Reads through head, body and tail in turn. With a head of 44 bytes, ReadAt(40, out, 10) copies 4
// head bytes, then reads 6 from the stream at body_at_. A short body read returns early, so tail
// bytes never land where body bytes belong.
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
    const int64_t n = end - position;
    // The tail index is the position less the head and body sizes.
    std::memcpy(out + (position - at), tail_.data() + (position - head - body_size_), static_cast<size_t>(n));
    position += n;
  }
  return position - at;
}

// Each call makes a new cursor at 0, so each SDL stream keeps its own position; null when SDL
// cannot allocate one.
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
