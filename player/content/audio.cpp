// The music channel on SDL2_mixer. The mixer counts a paused clip as playing;
// the queries here keep the two states apart.
#include "player/content/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

#include "platform/core/fatal_signals.h"
#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/content/clip_source.h"

namespace {

std::mutex audio_mutex;
bool audio_open = false;
bool channel_allocated = false;
int32_t paused_flag = 0;
std::shared_ptr<TSound> channel_sound;  // the clip on the channel, kept alive while there

// The mixer decodes the clips on SDL's audio thread, which SDL starts: it
// makes its signal stack the first time the mixer calls back on it.
void GiveTheMixerThreadASignalStack(void*, Uint8*, int) {
  thread_local const FatalSignalStack signal_stack;
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0) {
    Mix_SetPostMix(GiveTheMixerThreadASignalStack, nullptr);
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

bool InitAudio() {
  const std::lock_guard lock(audio_mutex);
  if (audio_open) return true;
  Mix_Init(MIX_INIT_OGG);
  if (!OpenMixer()) {
    // No sound device: the dummy driver plays silently at the same pace.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!OpenMixer()) {
      Log(std::string("Audio unavailable: ") + SDL_GetError(), 1);
      return false;
    }
  }
  audio_open = true;
  return true;
}

void CloseAudio() {
  const std::lock_guard lock(audio_mutex);
  if (!audio_open) return;
  Mix_HaltMusic();
  channel_sound.reset();
  channel_allocated = false;
  paused_flag = 0;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_open = false;
}

void ReleaseAudioThreadState() {
  SDL_TLSCleanup();
}

std::shared_ptr<TSound> TSound::FromStream(std::shared_ptr<TStream> stream, int64_t at, int64_t size, SoundKind kind) {
  std::unique_ptr<ClipSource> source = ClipSource::ForClip(std::move(stream), at, size, kind);
  if (!source || !InitAudio()) return nullptr;
  std::shared_ptr<TSound> sound(new TSound());
  sound->source_ = std::move(source);
  SDL_RWops* reader = sound->source_->OpenForMixer();
  if (reader == nullptr) return nullptr;
  // The mixer's own guess would hand the bytes to any decoder it has (modules,
  // MIDI, MP3, FLAC, Opus): it gets the kind instead.
  sound->music_ = Mix_LoadMUSType_RW(reader, kind == SoundKind::kWav ? MUS_WAV : MUS_OGG, 1);
  if (sound->music_ == nullptr) return nullptr;
  return sound;
}

std::shared_ptr<TSound> TSound::FromBytes(std::vector<uint8_t> bytes, SoundKind kind) {
  const auto size = static_cast<int64_t>(bytes.size());
  return FromStream(TStream::FromBytes(std::move(bytes)), 0, size, kind);
}

TSound::~TSound() {
  if (music_ != nullptr) Mix_FreeMusic(music_);
}

int32_t IsMusicPlaying() {
  if (!channel_allocated) return 0;
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0 ? 1 : 0;
}

int32_t IsMusicPaused() {
  if (!channel_allocated) return 0;
  // A clip that ended by itself is neither playing nor paused.
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0 && paused_flag != 0 ? 1 : 0;
}

void PauseMusic() {
  if (IsMusicPlaying() == 0) return;
  Mix_PauseMusic();
  paused_flag = 1;
}

void ResumeMusic() {
  if (IsMusicPaused() == 0) return;
  Mix_ResumeMusic();
  paused_flag = 0;
}

void PlayMusic(const std::shared_ptr<TSound>& sound) {
  PauseMusic();
  if (!sound || !InitAudio()) return;
  channel_allocated = true;
  // Starting the new clip replaces the old one on the channel; only then may
  // the old clip (and its memory block) go.
  if (Mix_PlayMusic(sound->Music(), 1) != 0) {
    Log(std::string("Audio could not play: ") + Mix_GetError(), 1);
  }
  Mix_ResumeMusic();
  channel_sound = sound;
  paused_flag = 0;
}
