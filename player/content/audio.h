// Audio clips and the one music channel they play on (SDL2_mixer). Without a
// sound device the mixer runs on SDL's silent "dummy" driver, so every
// operation still works.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/content/sound_format.h"

struct _Mix_Music;
class ClipSource;
class TStream;

// A WAV or Ogg Vorbis clip and the source the mixer reads it from while it
// plays (clip_source.h), which lives exactly as long as the clip.
class TSound {
 public:
  // The clip of that kind at [at, at + size) of a stream the sound keeps for
  // itself and reads as it plays; Null when it is not such a clip that the
  // mixer can play. Only that kind's decoder sees the clip, and a WAV clip
  // only as the WAV that sound_format rebuilds from it.
  static std::shared_ptr<TSound> FromStream(std::shared_ptr<TStream> stream, int64_t at, int64_t size, SoundKind kind);
  // The same for a clip held in memory.
  static std::shared_ptr<TSound> FromBytes(std::vector<uint8_t> bytes, SoundKind kind);
  ~TSound();
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;

  _Mix_Music* Music() const { return music_; }

 private:
  TSound() = default;
  std::unique_ptr<ClipSource> source_;
  _Mix_Music* music_ = nullptr;
};

// Opens the audio output once (falling back to the dummy driver); true when
// the mixer is usable.
bool InitAudio();
// Stops the music and closes the audio output (for tests and the end).
void CloseAudio();
// SDL keeps state per thread (its error text) for every thread that calls it
// and frees it by itself only for threads it started: a thread of ours that
// may have loaded a sound calls this before it ends.
void ReleaseAudioThreadState();

// Stops what plays and plays the sound from its start. The channel keeps the
// sound alive while it is on it.
void PlayMusic(const std::shared_ptr<TSound>& sound);
void PauseMusic();
void ResumeMusic();
// 1 while a clip plays (a paused clip does not).
int32_t IsMusicPlaying();
// 1 while a clip is paused by PauseMusic.
int32_t IsMusicPaused();
