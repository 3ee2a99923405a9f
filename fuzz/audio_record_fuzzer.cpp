// Fuzz target: an audio clip (WAV or Ogg Vorbis) as the content file's audio
// record carries it, read and loaded by the mixer the way an activated
// picture's clip is. The mixer is not instrumented and starts a clip on its
// own thread, so what it is given is checked here, and started here the way
// it starts it, where the sanitizers and libFuzzer's limits see the cost:
// - a WAV reaches it only as exactly RIFF, WAVE, a format chunk whose fields
//   agree and whole sample frames of data;
// - an Ogg Vorbis clip only as one part (the decoder finds no other part in
//   it, whose headers would be unchecked), with streams of 1 to 8 channels at
//   a rate the player plays, each of which the decoder opens and decodes a
//   buffer of;
// - a buffer of either is stretched to the mixer's rate as the mixer does.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/stream.h"
#include "player/content/audio.h"
#include "player/content/clip_limits.h"
#include "player/content/content_records.h"
#include "player/content/sound_format.h"
#include "wav_clips_support.h"

namespace {

// The sample frames the mixer takes from a clip for one buffer of its own.
constexpr int kFramesPerBuffer = 4096;

[[noreturn]] void Fail(const char* what, long a, long b) {
  std::fprintf(stderr, what, a, b);
  std::fputc('\n', stderr);
  std::abort();
}

// One buffer of silence at the clip's rate and channels stretched to the
// mixer's, as the mixer's stream converts every buffer it takes.
void StretchABuffer(int channels, int rate, int frames) {
  int mixer_rate = 0;
  Uint16 mixer_format = 0;
  int mixer_channels = 0;
  if (Mix_QuerySpec(&mixer_rate, &mixer_format, &mixer_channels) == 0) return;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), rate, mixer_format,
                                               static_cast<Uint8>(mixer_channels), mixer_rate);
  if (stream == nullptr) Fail("the mixer could not stretch %ld channels at %ld Hz", channels, rate);
  const std::vector<int16_t> silence(static_cast<size_t>(std::min(frames, kFramesPerBuffer) * channels), 0);
  SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t)));
  SDL_AudioStreamFlush(stream);
  constexpr int kOutBytes = 16384;
  const std::unique_ptr<uint8_t[]> out(new uint8_t[kOutBytes]);
  while (SDL_AudioStreamGet(stream, out.get(), kOutBytes) > 0) {
  }
  SDL_FreeAudioStream(stream);
}

void CheckAndStartWav(const std::vector<uint8_t>& clip) {
  const std::vector<uint8_t> wav = MixerClip(clip, SoundKind::kWav);
  if (wav.empty()) return;
  const WavLayout layout = ReadWavLayout(wav);
  if (!layout.fault.empty()) {
    std::fprintf(stderr, "the mixer would be given a WAV with %s\n", layout.fault.c_str());
    std::abort();
  }
  if (layout.rate < kMinClipRate)
    Fail("the mixer would be given a WAV of %ld channels at %ld Hz", layout.channels, layout.rate);
  const int frame = layout.channels * layout.bits / 8;
  StretchABuffer(layout.channels, static_cast<int>(layout.rate), static_cast<int>(layout.data.size()) / frame);
}

// The clip as the decoder's source: the mixer reads it from memory, seeking.
struct MemorySource {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

size_t ReadSource(void* into, size_t size, size_t count, void* source) {
  auto* memory = static_cast<MemorySource*>(source);
  const size_t wanted = size * count;
  const size_t got = std::min(wanted, memory->bytes->size() - memory->at);
  std::memcpy(into, memory->bytes->data() + memory->at, got);
  memory->at += got;
  return size == 0 ? 0 : got / size;
}

int SeekSource(void* source, ogg_int64_t offset, int whence) {
  auto* memory = static_cast<MemorySource*>(source);
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(memory->at)
                                            : static_cast<int64_t>(memory->bytes->size());
  const int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(memory->bytes->size())) return -1;
  memory->at = static_cast<size_t>(to);
  return 0;
}

long TellSource(void* source) {
  return static_cast<long>(static_cast<MemorySource*>(source)->at);
}

// Opens the clip as the mixer does and starts every stream of it: the decoder
// builds a stream's tables when it first decodes from it.
void CheckAndStartOgg(const std::vector<uint8_t>& clip) {
  const std::vector<uint8_t> given = MixerClip(clip, SoundKind::kOggVorbis);
  if (given.empty()) return;
  MemorySource source{&given};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, {ReadSource, SeekSource, nullptr, TellSource}) != 0) return;
  if (ov_streams(&file) != 1)
    Fail("the decoder found %ld parts in a clip of %ld bytes", ov_streams(&file), static_cast<long>(given.size()));
  ogg_int64_t start = 0;
  for (long link = 0; link < ov_streams(&file); ++link) {
    const vorbis_info* info = ov_info(&file, static_cast<int>(link));
    if (info == nullptr) break;
    if (info->channels < 1 || info->channels > static_cast<int>(kMaxClipChannels) || info->rate < kMinClipRate ||
        info->rate > kMaxClipRate) {
      Fail("the mixer would be given a Vorbis stream of %ld channels at %ld Hz", info->channels, info->rate);
    }
    if (ov_pcm_seek(&file, start) != 0) break;
    int section = 0;
    std::vector<char> pcm(static_cast<size_t>(kFramesPerBuffer * 2 * info->channels));
    const long got = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section);
    if (got > 0)
      StretchABuffer(info->channels, static_cast<int>(info->rate), static_cast<int>(got / 2 / info->channels));
    const ogg_int64_t length = ov_pcm_total(&file, static_cast<int>(link));
    if (length < 0) break;
    start += length;
  }
  ov_clear(&file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  InitAudio();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  const std::vector<uint8_t> clip(data, data + size);
  // The record's type word follows the clip's kind, as the writer sets it from the file name.
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  if (ogg) {
    CheckAndStartOgg(clip);
  } else {
    CheckAndStartWav(clip);
  }
  const auto record = TStream::FromBytes();
  record->WriteInt(ogg ? 2 : 1);
  record->WriteInt(static_cast<int32_t>(size));
  record->WriteBytes(data, static_cast<int64_t>(size));
  record->Seek(0);
  ReadAudioRecord(*record, 0);
  return 0;
}
