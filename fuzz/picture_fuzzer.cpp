// Fuzz target: picture bytes through the picture decoder as the loaders use
// it: header probe, size limit, decoding toward the texture's size, the resize
// to the texture level's power-of-two size, then every mipmap level of its
// texture; as the show packer reads them for its icons, toward 64 pixels and
// turned upright by their EXIF orientation; and toward 3 pixels, so that the
// small pictures of the corpus go through the reducing filters too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/texture.h"
#include "fuzz_support.h"
#include "platform/core/stream.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_orientation.h"
#include "platform/pictures/pixmap.h"
#include "player/pictures/picture_loading.h"

namespace {

// The input as the image record the content file would hold it in.
std::shared_ptr<TStream> ImageRecord(const uint8_t* data, size_t size) {
  auto record = TStream::FromBytes();
  record->WriteInt(1);
  record->WriteInt(static_cast<int32_t>(size));
  record->WriteBytes(data, static_cast<int64_t>(size));
  record->Seek(0);
  return record;
}

void BuildMipmaps(PixmapPtr level) {
  level = TTexture::AdjustPixmap(level);
  while (level->Width() > 1 || level->Height() > 1) level = level->Halved();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  const auto record = ImageRecord(data, size);
  if (const TPicture picture = LoadImageFromStream(*record, 2)) BuildMipmaps(picture);
  DecodeUprightPixmap(data, static_cast<int64_t>(size), 64);
  DecodePixmap(data, static_cast<int64_t>(size), 3);
  return 0;
}
