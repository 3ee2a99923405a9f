// What the mixer reads a clip from: a WAV clip's sound data read from the file
// behind a header of the player's own, an Ogg Vorbis clip as it was checked;
// the same bytes in pieces through the SDL stream as in one read, and still
// there once the stream the clip came from is closed.
#include "player/content/clip_source.h"

#include <SDL_rwops.h>
#include <gtest/gtest.h>

#include "media_synth.h"
#include "platform/core/stream.h"
#include "player/vorbis_clips_support.h"
#include "player/wav_clips_support.h"
#include "support/temp_folder.h"

namespace {

// A clip in a file between other bytes, as a content file holds its records.
constexpr int64_t kBefore = 37;
constexpr int64_t kAfter = 11;

std::shared_ptr<TStream> FileAround(const TempFolder& folder, const std::vector<uint8_t>& clip) {
  std::string bytes(kBefore, 'x');
  bytes.append(clip.begin(), clip.end());
  bytes.append(kAfter, 'y');
  folder.WriteFile("show.qlw", bytes);
  return TStream::OpenRead(folder / "show.qlw");
}

std::vector<uint8_t> ReadWhole(ClipSource& source) {
  std::vector<uint8_t> bytes(static_cast<size_t>(source.Size()));
  bytes.resize(static_cast<size_t>(source.ReadAt(0, bytes.data(), source.Size())));
  return bytes;
}

// Read as the mixer may: the size, a seek to the end and back, then pieces of
// seven bytes, which straddle the header, the sound data and the pad byte.
std::vector<uint8_t> ReadThroughSdl(ClipSource& source) {
  SDL_RWops* ops = source.OpenForMixer();
  EXPECT_EQ(SDL_RWsize(ops), source.Size());
  EXPECT_EQ(SDL_RWseek(ops, 0, RW_SEEK_END), source.Size());
  uint8_t piece[7];
  EXPECT_EQ(SDL_RWread(ops, piece, 1, sizeof piece), 0u);
  EXPECT_EQ(SDL_RWseek(ops, -1, RW_SEEK_SET), -1);
  EXPECT_EQ(SDL_RWseek(ops, 0, RW_SEEK_SET), 0);
  std::vector<uint8_t> bytes;
  for (size_t n = 0; (n = SDL_RWread(ops, piece, 1, sizeof piece)) > 0;) bytes.insert(bytes.end(), piece, piece + n);
  SDL_RWclose(ops);
  return bytes;
}

TEST(ClipSource, TheMixerReadsTheCheckedClipFromItsFile) {
  struct Case {
    std::string what;
    std::vector<uint8_t> clip;
    SoundKind kind;
    std::optional<std::vector<uint8_t>> given;  // none: refused
  };
  std::vector<Case> cases;
  for (const CraftedClip& c : CraftedClips()) cases.push_back({c.what, c.clip, SoundKind::kWav, c.twin});
  const std::vector<uint8_t> ogg = SynthOgg(0.2f, 440, 880);
  cases.push_back({"an Ogg Vorbis clip", ogg, SoundKind::kOggVorbis, ogg});
  cases.push_back({"a WAV clip as Ogg Vorbis", SynthWav(0.1f, 440, 880), SoundKind::kOggVorbis, std::nullopt});
  cases.push_back({"an Ogg Vorbis clip as WAV", ogg, SoundKind::kWav, std::nullopt});
  for (const CraftedOggClip& c : CraftedOggClips()) {
    if (!c.fault.empty()) cases.push_back({c.what, c.clip, SoundKind::kOggVorbis, std::nullopt});
  }
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto source = ClipSource::ForClip(FileAround(folder, c.clip), kBefore, std::ssize(c.clip), c.kind);
    ASSERT_EQ(source != nullptr, c.given.has_value());
    if (!source) continue;
    EXPECT_EQ(ReadWhole(*source), *c.given);
    EXPECT_EQ(ReadThroughSdl(*source), *c.given);
  }
}

TEST(ClipSource, ReadsOnAfterTheSharedStreamIsClosed) {
  const std::vector<uint8_t> wav =
      RiffWave({WavChunk("fmt ", FormatBody(1, 1, 8000, 8)), WavChunk("data", SoundBytes(4001))});
  TempFolder folder;
  auto shared = FileAround(folder, wav);
  const auto source = ClipSource::ForClip(shared->Duplicate(), kBefore, std::ssize(wav), SoundKind::kWav);
  ASSERT_TRUE(source);
  shared->Seek(3);  // the shared stream goes on elsewhere, then is closed
  shared->Close();
  shared.reset();
  EXPECT_EQ(ReadWhole(*source), CanonicalWav(wav));
}

TEST(ClipSource, ClipsOutsideTheirStreamAreRefused) {
  const std::vector<uint8_t> wav = SynthWav(0.1f, 440, 880);
  TempFolder folder;
  const auto size = std::ssize(wav);
  for (const auto& [at, length] : {std::pair{kBefore, size + kAfter + 1}, {int64_t{-1}, size}, {kBefore, int64_t{0}}}) {
    EXPECT_FALSE(ClipSource::ForClip(FileAround(folder, wav), at, length, SoundKind::kWav)) << at << " " << length;
  }
  EXPECT_FALSE(ClipSource::ForClip(nullptr, 0, size, SoundKind::kWav));
}

}  // namespace
