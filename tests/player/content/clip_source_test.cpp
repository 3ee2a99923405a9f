// What the mixer reads a clip from: a WAV clip's sound data read from the file
// behind a header of the player's own, an Ogg Vorbis clip as it was checked;
// the same bytes in pieces through the SDL stream as in one read, the same
// sound to the Ogg Vorbis decoder as the clip in memory, and still there once
// the stream the clip came from is closed.
#include "player/content/clip_source.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <SDL_rwops.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <tuple>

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

// The decoder's reads, seeks and tells, through an SDL stream as the mixer
// makes them.
size_t ReadRw(void* out, size_t size, size_t count, void* ops) {
  return SDL_RWread(static_cast<SDL_RWops*>(ops), out, size, count);
}
int SeekRw(void* ops, ogg_int64_t offset, int whence) {
  return SDL_RWseek(static_cast<SDL_RWops*>(ops), offset, whence) < 0 ? -1 : 0;
}
long TellRw(void* ops) {
  return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(ops)));
}

// The sound the Ogg Vorbis decoder makes of the stream (which it closes):
// 16-bit samples, and the parts it found.
struct Decoded {
  std::vector<char> samples;
  long parts = 0;
};

Decoded Decode(SDL_RWops* ops) {
  Decoded decoded;
  OggVorbis_File file;
  if (ov_open_callbacks(ops, &file, nullptr, 0, {ReadRw, SeekRw, nullptr, TellRw}) == 0) {
    decoded.parts = ov_streams(&file);
    char buffer[4096];
    int section = 0;
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
      decoded.samples.insert(decoded.samples.end(), buffer, buffer + got);
    }
    ov_clear(&file);
  }
  SDL_RWclose(ops);
  return decoded;
}

// The decoder makes the same sound of an Ogg Vorbis clip read from its file,
// head and end held and the pages between read as it plays, as of the clip
// held whole (a chained file's first part), and finds one part in it.
TEST(ClipSource, TheDecoderHearsTheSameSoundAsFromTheWholeClip) {
  const std::vector<uint8_t> first = RepeatedOgg(SynthOgg(2.0f, 440, 880), 512 << 10);
  std::vector<uint8_t> chained = first;
  const std::vector<uint8_t> second = SynthOgg(1.0f, 880, 440, 8000);
  chained.insert(chained.end(), second.begin(), second.end());
  TempFolder folder;
  for (const auto& [what, clip, played] : {std::tuple{"a short clip", SynthOgg(0.5f, 300, 600), std::ptrdiff_t{0}},
                                           {"a clip of 512 kB", first, std::ptrdiff_t{0}},
                                           {"a chained clip", chained, std::ssize(first)}}) {
    SCOPED_TRACE(what);
    const auto source = ClipSource::ForClip(FileAround(folder, clip), kBefore, std::ssize(clip), SoundKind::kOggVorbis);
    ASSERT_TRUE(source);
    const std::vector<uint8_t> whole(clip.begin(), played == 0 ? clip.end() : clip.begin() + played);
    const Decoded streamed = Decode(source->OpenForMixer());
    const Decoded held = Decode(SDL_RWFromConstMem(whole.data(), static_cast<int>(whole.size())));
    EXPECT_EQ(streamed.parts, 1);
    ASSERT_FALSE(held.samples.empty());
    EXPECT_TRUE(streamed.samples == held.samples) << streamed.samples.size() << " and " << held.samples.size();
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
