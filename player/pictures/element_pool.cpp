// A pool's record in the content file: its name, kind and picture records.
// Reading skips the pictures; each is read later through its stream address.
#include "player/pictures/element_pool.h"

#include <algorithm>

#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/content/stream_address.h"

TList<TElementPool> PoolList;
TMutex PoolListMutex;

namespace {

PoolWriteObserver& WriteObserver() {
  static PoolWriteObserver observer;
  return observer;
}

}  // namespace

void SetPoolWriteObserver(PoolWriteObserver observer) {
  WriteObserver() = std::move(observer);
}

std::vector<int32_t> TElementPool::WriteToStream(TStream& stream, int32_t level, int32_t limit, int32_t format,
                                                 int32_t flags) const {
  if (retained == 0) return {};
  const auto file_count = static_cast<int32_t>(files.size());
  // Any negative limit means every picture: a negative count would make the
  // record unreadable.
  if (limit < 0 || file_count < limit) limit = file_count;
  stream.WriteInt(POOL_VERSION);
  WriteString16(stream, name);
  stream.WriteInt(background);
  const int64_t count_at = stream.Pos();
  stream.WriteInt(limit);
  std::vector<int32_t> offsets;
  offsets.reserve(static_cast<size_t>(limit));
  int32_t written = 0;
  for (int32_t i = 0; i < limit; ++i) {
    const std::string& file = files[static_cast<size_t>(i)];
    Log("Wrapping file " + std::to_string(i + 1) + "/" + std::to_string(limit) + " " + file, 1);
    bool unreadable = false;
    const int32_t offset = WriteImageRecord(stream, file, level, format, flags, &unreadable);
    const PictureWrite outcome = offset != 0  ? PictureWrite::kWritten
                                 : unreadable ? PictureWrite::kUnreadable
                                              : PictureWrite::kNotWritten;
    const bool go_on = WriteObserver() ? WriteObserver()(file, outcome) : false;
    if (offset == 0 && !go_on) {
      Log("picture could not be written to stream", 1);
      return {};
    }
    if (offset != 0) ++written;
    offsets.push_back(offset);
  }
  // The count went out before the pictures: it must say how many followed.
  if (written != limit) {
    const int64_t end = stream.Pos();
    stream.Seek(count_at);
    stream.WriteInt(written);
    stream.Seek(end);
  }
  return offsets;
}

int32_t TElementPool::ReadFromStream(const std::shared_ptr<TStream>& stream) {
  int32_t version = 0;
  if (!stream || !stream->TryReadInt(version)) return 0;
  if (version != POOL_VERSION) {
    Log("Unknown pool format", 1);
    return 0;
  }
  int32_t count = 0;
  if (!ReadString16(*stream, name) || !stream->TryReadInt(background) || !stream->TryReadInt(count)) return 0;
  // Every image record takes at least its two words.
  if (count < 0 || count > stream->Remaining() / 8) return 0;
  files.clear();
  for (int32_t i = 0; i < count; ++i) {
    files.push_back(StreamAddress(stream->Pos()));
    if (SkipImageRecord(*stream) != 1) return 0;
  }
  retained = 1;
  sourceStream = stream;
  return 1;
}

int32_t ReadPoolRecord(const std::shared_ptr<TStream>& stream) {
  if (!stream || stream->Eof()) return 0;
  auto pool = std::make_shared<TElementPool>();
  if (pool->ReadFromStream(stream) == 0) return 0;
  {
    const MutexLock lock(PoolListMutex);
    PoolList.AddFirst(pool);
  }
  Log("Added Pool: " + pool->name + " from stream", 3);
  return 1;
}
