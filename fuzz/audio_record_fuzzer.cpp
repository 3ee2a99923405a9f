// Fuzz target: an audio clip (WAV or Ogg Vorbis) as the content file's audio
// record carries it, read and loaded by the mixer the way an activated
// picture's clip is. The mixer is not instrumented, so what it is given is
// checked here: whatever comes in, a WAV reaches it only as exactly RIFF,
// WAVE, a format chunk whose fields agree and whole sample frames of data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/stream.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/sound_format.h"
#include "wav_clips_support.h"

namespace {

void CheckWhatTheMixerIsGiven(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> clip(data, data + size);
  const std::vector<uint8_t> wav = MixerClip(clip, SoundKind::kWav);
  if (wav.empty()) return;
  const std::string fault = ReadWavLayout(wav).fault;
  if (!fault.empty()) {
    std::fprintf(stderr, "the mixer would be given a WAV with %s\n", fault.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  InitAudio();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  CheckWhatTheMixerIsGiven(data, size);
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
