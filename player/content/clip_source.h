// What the mixer reads a clip from while it plays, as one file of its own: the
// clip's plan (sound_format.h), what the checks passed held in memory and the
// rest read from the content file a buffer at a time, so that a clip of hours
// costs no more memory than a short one: a WAV header of the player's own
// followed by the clip's sound data, or an Ogg Vorbis clip's checked header
// pages, its pages after them and the end in which the decoder looks for its
// last page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/content/sound_format.h"

class TStream;
struct SDL_RWops;

class ClipSource {
 public:
  // The source for the clip of that kind at [at, at + size) of a stream the
  // source keeps for itself (see TStream::Duplicate): only what the checks of
  // sound_format pass, so none when they refuse the clip.
  static std::unique_ptr<ClipSource> ForClip(std::shared_ptr<TStream> stream, int64_t at, int64_t size, SoundKind kind);

  ClipSource(const ClipSource&) = delete;
  ClipSource& operator=(const ClipSource&) = delete;

  // The bytes the mixer sees: the plan's head, then its body read from the
  // stream, then its tail.
  int64_t Size() const;
  // Up to count bytes from position at; how many were read.
  int64_t ReadAt(int64_t at, uint8_t* out, int64_t count);

  // An SDL stream over the source, read from its start; the mixer closes it,
  // and the source outlives it.
  SDL_RWops* OpenForMixer();

 private:
  ClipSource(ClipPlan plan, std::shared_ptr<TStream> body, int64_t body_at);

  std::vector<uint8_t> head_;
  std::shared_ptr<TStream> body_;
  int64_t body_at_ = 0;
  int64_t body_size_ = 0;
  std::vector<uint8_t> tail_;
};

// The clip at [at, at + size) of the stream, read a piece at a time (the
// stream must outlive the reader).
ClipReader StreamClipReader(TStream& stream, int64_t at, int64_t size);
