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

// A WAV or Ogg Vorbis clip, loaded from a memory block of its own that lives
// exactly as long as the clip (the mixer reads it while the clip plays).
class TSound {
 public:
  // The clip of that kind; Null when the bytes are not such a clip that the
  // mixer can play. Only that kind's decoder sees the clip, and a WAV clip
  // only as the WAV that MixerClip rebuilds from it.
  static std::shared_ptr<TSound> FromBytes(std::vector<uint8_t> bytes, SoundKind kind);
  ~TSound();
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;

  _Mix_Music* Music() const { return music_; }

 private:
  TSound() = default;
  std::vector<uint8_t> bytes_;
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
