// The two kinds of clip the player plays, told by their first bytes, and what
// the mixer is given for a clip: an Ogg Vorbis clip as it is once its headers
// pass (ogg_clip_plan.h; only the first part of a chained one), a WAV clip
// only as a WAV the player rebuilds itself from the clip's checked format and
// sound data. The mixer's WAV reader trusts every chunk a file carries (loop
// counts, tag lengths, rates), so no other chunk of a clip ever reaches it.
// A clip can be long (ten minutes of CD sound is 106 MB), so it is checked
// without holding it, through a reader, and planned as what is held and
// what is read as it plays (ClipPlan).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class SoundKind { kWav, kOggVorbis };

// The kind the clip's first bytes announce: a RIFF (or RF64) WAVE file, or an
// Ogg file one of whose streams opens with a Vorbis header; none for any other
// bytes.
std::optional<SoundKind> SoundKindOf(const std::vector<uint8_t>& bytes);

// Up to `size` bytes of a clip from byte `at` (fewer where the clip ends): a
// clip too long to hold whole is walked through this.
using ClipReader = std::function<std::vector<uint8_t>(uint64_t at, size_t size)>;

// A reader of a clip held in memory (which must outlive it).
ClipReader BytesReader(const std::vector<uint8_t>& clip);

// The kind the first bytes of the clip announce (SoundKindOf above).
std::optional<SoundKind> SoundKindOf(const ClipReader& read);

// How the mixer is given a clip: `head`, then body_size bytes of the clip
// from body_at, then `tail`. What the checks read to pass the clip and the
// mixer reads before the body is held (head and tail); the body is read as
// the clip plays.
struct ClipPlan {
  std::vector<uint8_t> head;
  uint64_t body_at = 0;
  uint64_t body_size = 0;
  std::vector<uint8_t> tail;

  uint64_t Size() const { return head.size() + body_size + tail.size(); }
};

// The plan for a WAV clip of `size` bytes: a header of the player's own
// ("RIFF", "WAVE", a 16-byte format chunk and the data chunk's header), then
// the clip's sound data, then a zero pad byte when its length is odd. Nothing
// else of the clip reaches the mixer. How the clip is read:
// - A RIFF file, or an RF64 one (RIFF's 64-bit form), whose sound data's
//   length is then the one its ds64 chunk gives.
// - Chunks are walked from byte 12 to the end of the bytes (the RIFF length is
//   not trusted; writers that stream leave it 0). A chunk is padded to an even
//   length, but writers that leave the pad byte out are common: after an
//   odd-length chunk the next one starts past the pad byte when a chunk id a
//   writer uses is there, or any id is there and none right after the chunk
//   (whatever the pad byte holds). The walk ends at a header whose id is
//   not four printable characters (zero fill, trailing garbage).
// - A chunk other than the sound data that runs past the end ends the walk
//   unread. Sound data cut short (a clip cut off in a download) keeps what is
//   there, whole sample frames only; nothing after it can be read.
// - Exactly one format chunk and one data chunk, in either order: a clip with
//   two of either is refused (which one its sound was written with is anyone's
//   guess), as is one with no sound data or less than one sample frame of it.
// - Encodings: integer PCM of 8, 16, 24 or 32 bits, IEEE float of 32 or 64
//   bits, A-law and mu-law of 8 bits; the extensible format is rewritten to
//   the plain tag of its sub-format. One to eight channels, 1000 to 384000
//   samples a second (clip_limits.h). A sample frame is the channels times
//   the bytes of a sample, whatever block size and byte rate the clip gives
//   (writers leave them 0 or wrong); the header written holds the right ones.
// None when the clip is refused; then *fault (when given) says why.
std::optional<ClipPlan> PlanWav(const ClipReader& read, uint64_t size, std::string* fault = nullptr);

// The plan for a clip of `size` bytes declared to be of that kind: a WAV clip
// as PlanWav rebuilds it, an Ogg Vorbis clip as it is once its headers pass
// (ogg_clip_plan.h; only the first part of a chained file). None when the
// clip is refused; then *fault says why, as a show maker is told it ("not a
// WAV sound", "a WAV sound the player cannot play (two format chunks)", "an
// Ogg Vorbis sound the player cannot play (a codebook of 4194304 entries; it
// plays up to 65536)").
std::optional<ClipPlan> PlanClip(const ClipReader& read, uint64_t size, SoundKind kind, std::string* fault = nullptr);

// The bytes the mixer is given for a clip held whole, all its plan in one
// piece. Empty when the clip is refused (*fault says why, as PlanClip does).
std::vector<uint8_t> MixerClip(const std::vector<uint8_t>& clip, SoundKind kind, std::string* fault = nullptr);

// The WAV the mixer is given for a WAV clip held whole (PlanWav). Empty when
// the clip is refused (*fault says why).
std::vector<uint8_t> CanonicalWav(const std::vector<uint8_t>& clip, std::string* fault = nullptr);
