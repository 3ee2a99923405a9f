// Fuzz target: an audio clip (WAV or Ogg Vorbis) as the content file's audio
// record carries it, read and loaded by the mixer the way an activated
// picture's clip is.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "platform/stream.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  InitAudio();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  // The record's type word follows the clip's kind, as the writer sets it from the file name.
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  const auto record = TStream::FromBytes();
  record->WriteInt(ogg ? 2 : 1);
  record->WriteInt(static_cast<int32_t>(size));
  record->WriteBytes(data, static_cast<int64_t>(size));
  record->Seek(0);
  ReadAudioRecord(*record, 0);
  return 0;
}
