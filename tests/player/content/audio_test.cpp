// The music channel under SDL's dummy driver: WAV and Ogg clips from files and
// from content-file records, the playing/paused states, and clips that outlive
// the element that started them.
#include "player/content/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <tuple>

#include "media_synth.h"
#include "platform/core/fatal_signals.h"
#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/content/sound_format.h"
#include "player/content/stream_address.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/vorbis_clips_support.h"
#include "player/wav_clips_support.h"
#include "support/stack_overflow.h"
#include "support/temp_folder.h"

namespace {

class Audio : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitAudio()); }
  void TearDown() override { CloseAudio(); }
  ScopedContentModel model_;
  TempFolder folder_;
};

std::pair<int32_t, int32_t> State() {
  return {IsMusicPlaying(), IsMusicPaused()};
}

void PatchLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PatchBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

// A WAV clip whose header declares the given channels and rate, with sound data
// for about the given seconds at what it declares (a short clip when 0).
std::vector<uint8_t> WavDeclaring(uint32_t channels, uint32_t rate, float seconds = 0.0f) {
  const float synth_seconds =
      std::max(0.05f, seconds * static_cast<float>(channels) * static_cast<float>(rate) / 22050.0f);
  std::vector<uint8_t> wav = SynthWav(synth_seconds, 400, 400);
  PatchLittleEndian(wav, 22, channels, 2);
  PatchLittleEndian(wav, 24, rate, 4);
  PatchLittleEndian(wav, 28, rate * channels * 2, 4);  // byte rate and block size to match
  PatchLittleEndian(wav, 32, channels * 2, 2);
  return wav;
}

// An AIFF clip of the given sample frames (16-bit, at least 200 bytes of sound
// data): big-endian chunks, the rate (22050 Hz) as an 80-bit real.
std::vector<uint8_t> AiffDeclaring(uint16_t channels, uint32_t frames = 100) {
  std::vector<uint8_t> aiff = {'F',
                               'O',
                               'R',
                               'M',
                               0,
                               0,
                               0,
                               246,
                               'A',
                               'I',
                               'F',
                               'F',
                               'C',
                               'O',
                               'M',
                               'M',
                               0,
                               0,
                               0,
                               18,
                               static_cast<uint8_t>(channels >> 8),
                               static_cast<uint8_t>(channels),
                               0,
                               0,
                               0,
                               100,
                               0,
                               16,
                               0x40,
                               0x0D,
                               0xAC,
                               0x44,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               'S',
                               'S',
                               'N',
                               'D',
                               0,
                               0,
                               0,
                               208,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0};
  const uint32_t sound_bytes = std::max<uint32_t>(200, frames * channels * 2);
  aiff.resize(aiff.size() + sound_bytes, 0x11);
  PatchBigEndian(aiff, 4, static_cast<uint32_t>(aiff.size() - 8));  // FORM
  PatchBigEndian(aiff, 22, frames);                                 // COMM sample frames
  PatchBigEndian(aiff, 42, sound_bytes + 8);                        // SSND
  return aiff;
}

TEST_F(Audio, StatesOfTheChannel) {
  for (const std::string kind : {"wav", "ogg"}) {
    SCOPED_TRACE(kind);
    FixtureBytes bytes;
    bytes.data = kind == "wav" ? SynthWav(3.0f, 300, 600) : SynthOgg(3.0f, 300, 600);
    bytes.Save(folder_ / ("clip." + kind));
    const auto clip = LoadAudio(folder_ / ("clip." + kind));
    ASSERT_TRUE(clip);

    using S = std::pair<int32_t, int32_t>;
    ResumeMusic();  // nothing to resume
    EXPECT_EQ(State(), S(0, 0));
    PlayMusic(clip);
    EXPECT_EQ(State(), S(1, 0));
    PauseMusic();
    PauseMusic();
    EXPECT_EQ(State(), S(0, 1));  // the mixer calls a paused clip playing; we do not
    ResumeMusic();
    EXPECT_EQ(State(), S(1, 0));
    PauseMusic();
    PlayMusic(clip);  // a new activation starts over and is not paused
    EXPECT_EQ(State(), S(1, 0));
    CloseAudio();
    ASSERT_TRUE(InitAudio());
  }
}

TEST_F(Audio, ClipEndsByItself) {
  FixtureBytes bytes;
  bytes.data = SynthWav(0.05f, 400, 400);
  bytes.Save(folder_ / "short.wav");
  PlayMusic(LoadAudio(folder_ / "short.wav"));
  for (int i = 0; i < 200 && IsMusicPlaying(); ++i) SDL_Delay(10);
  EXPECT_EQ(State(), std::make_pair(0, 0));
}

TEST_F(Audio, RecordsFromTheContentFileOutliveTheirElement) {
  FixtureBytes file;
  file.Int(2);
  const int32_t wav_at = file.Pos();
  file.Audio(1, SynthWav(3.0f, 200, 800));
  const int32_t ogg_at = file.Pos();
  file.Audio(2, SynthOgg(3.0f, 800, 200));
  const int32_t odd_at = file.Pos();
  file.Audio(3, {1, 2, 3});
  const int32_t cut_at = file.Pos();
  file.Int(1).Int(500000);
  file.Save(folder_ / "show.qlw");

  SetLogLevel(10);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadAudio(StreamAddress(wav_at)));  // no content file open
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Attempted to load audio from null stream"), std::string::npos);

  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  for (const int64_t bad : {int64_t{odd_at}, int64_t{cut_at}, int64_t{1} << 33}) {
    EXPECT_FALSE(LoadAudio(StreamAddress(bad))) << bad;
  }
  for (const int32_t at : {wav_at, ogg_at}) {
    auto element = std::make_shared<TElement>();
    element->audioFile = StreamAddress(at);
    element->audioData = LoadAudio(element->audioFile);
    ASSERT_TRUE(element->audioData) << at;
    PlayMusic(element->audioData);
    element.reset();
    // Playback reads the clip's own copy, never the shared stream.
    SetContentStream(nullptr, "");
    SDL_Delay(50);
    EXPECT_EQ(IsMusicPlaying(), 1);
    SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  }
}

int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// The length in seconds the granule position of a clip's last page gives.
double OggSeconds(const std::vector<uint8_t>& ogg, int rate) {
  size_t last = 0;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    last = at;
    size_t end = at + 27 + ogg[at + 26];
    for (size_t i = 0; i < ogg[at + 26]; ++i) end += ogg[at + 27 + i];
    at = end;
  }
  int64_t granule = 0;
  std::memcpy(&granule, ogg.data() + last + 6, sizeof granule);
  return static_cast<double>(granule) / rate;
}

// A WAV clip of the content file is read from the file as it plays: a long
// one costs the heap next to nothing, and the mixer hears all of it.
TEST_F(Audio, ALongClipIsReadFromTheContentFileAsItPlays) {
  constexpr uint32_t kSeconds = 100;  // 16-bit stereo at 44100: 17.6 MB
  FixtureBytes file;
  file.Int(2);
  const int32_t at = file.Pos();
  file.Audio(
      1, RiffWave({WavChunk("fmt ", FormatBody(1, 2, 44100, 16)), WavChunk("data", SoundBytes(kSeconds * 176400))}));
  file.Save(folder_ / "show.qlw");
  file.data.clear();
  file.data.shrink_to_fit();
  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  const int64_t before = HeapInUse();
  const auto sound = LoadAudio(StreamAddress(at));
  ASSERT_TRUE(sound);
  EXPECT_LT(HeapInUse() - before, 1 << 20) << (HeapInUse() - before) / 1024 << " kB";
  EXPECT_NEAR(Mix_MusicDuration(sound->Music()), kSeconds, 1e-6);
  PlayMusic(sound);
  SDL_Delay(100);
  EXPECT_EQ(IsMusicPlaying(), 1);
  EXPECT_GT(Mix_GetMusicPosition(sound->Music()), 0.0);
}

// An Ogg Vorbis clip of the content file is read from it as it plays too: an
// hour of it costs the heap next to nothing, the mixer hears all of it, and
// the click does not wait for a walk through it.
TEST_F(Audio, ALongOggClipIsReadFromTheContentFileAsItPlays) {
  std::vector<uint8_t> ogg = RepeatedOgg(SynthOgg(10.0f, 300, 900), 16 << 20);
  const double seconds = OggSeconds(ogg, 22050);
  ASSERT_GT(seconds, 3600.0);
  FixtureBytes file;
  file.Int(2);
  const int32_t at = file.Pos();
  file.Audio(2, ogg);
  file.Save(folder_ / "show.qlw");
  file.data.clear();
  file.data.shrink_to_fit();
  ogg.clear();
  ogg.shrink_to_fit();
  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  const int64_t before = HeapInUse();
  const auto sound = LoadAudio(StreamAddress(at));
  ASSERT_TRUE(sound);
  EXPECT_LT(HeapInUse() - before, 1 << 20) << (HeapInUse() - before) / 1024 << " kB";
  EXPECT_NEAR(Mix_MusicDuration(sound->Music()), seconds, 0.1);
  PlayMusic(sound);
  SDL_Delay(100);
  EXPECT_EQ(IsMusicPlaying(), 1);
  EXPECT_GT(Mix_GetMusicPosition(sound->Music()), 0.0);
}

// Streamed from the content file, a chained clip (a first part of 4 MB, most
// of an hour, then another file's) still gives the mixer its first part only.
TEST_F(Audio, AStreamedChainedOggClipPlaysOnlyItsFirstPart) {
  const std::vector<uint8_t> first = RepeatedOgg(SynthOgg(10.0f, 300, 900), 4 << 20);
  const std::vector<uint8_t> second = RepeatedOgg(SynthOgg(10.0f, 900, 300, 44100), 1 << 20, 77);
  std::vector<uint8_t> chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  FixtureBytes file;
  file.Int(2);
  const int32_t at = file.Pos();
  file.Audio(2, chained);
  file.Save(folder_ / "show.qlw");
  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  const auto sound = LoadAudio(StreamAddress(at));
  ASSERT_TRUE(sound);
  EXPECT_NEAR(Mix_MusicDuration(sound->Music()), OggSeconds(first, 22050), 0.1);
  PlayMusic(sound);
  SDL_Delay(50);
  EXPECT_EQ(IsMusicPlaying(), 1);
}

TEST_F(Audio, ClipsDeclaringWhatTheMixerCannotTakeAreRefused) {
  FixtureBytes file;
  file.Int(2);
  std::vector<int32_t> refused;
  // No channels (the mixer divides by the count), more than the mixer's eight,
  // and rates no sound is recorded at: above, the mixer's buffer sizes
  // overflow; below, it stretches each buffer into gigabytes (an 8 KB clip at
  // 1 sample a second took 1.9 GB and froze the show for 27 s).
  for (const auto& [channels, rate] : {std::pair{0u, 22050u},
                                       {31u, 4194560u},
                                       {2u, 4194560u},
                                       {9u, 22050u},
                                       {2u, 0u},
                                       {1u, 1u},
                                       {1u, 999u},
                                       {1u, 384001u}}) {
    refused.push_back(file.Pos());
    file.Audio(1, WavDeclaring(channels, rate));
  }
  file.Save(folder_ / "show.qlw");
  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  for (const int32_t at : refused) EXPECT_FALSE(LoadAudio(StreamAddress(at))) << at;
  // A LIST chunk declaring 3.3 GB in a 28-byte clip: the mixer would allocate
  // it before finding the file too short.
  EXPECT_FALSE(TSound::FromBytes({'R', 'I', 'F',  'F',  0xc4, 0x00, 0x09, 0x00, 'W',  'A',  'V',  'E',  'L',  'I',
                                  'S', 'T', 0x11, 0xc3, 0xa9, 0xc4, 0x93, 0xc6, 0xce, 0xc8, 0xc3, 0x83, 0xc5, 0xc1},
                                 SoundKind::kWav));
  // The show goes on: ordinary clips still load and play, one cut short in its
  // sound data too. Each lasts about a second, so it still plays when asked.
  std::vector<uint8_t> cutShort = WavDeclaring(1, 22050, 1.0f);
  cutShort.resize(cutShort.size() - 100);
  for (const auto& clip : {WavDeclaring(8, 384000, 1.0f), WavDeclaring(2, 8000, 1.0f), WavDeclaring(1, 5512, 1.0f),
                           WavDeclaring(1, 1000, 1.0f), cutShort}) {
    const auto sound = TSound::FromBytes(clip, SoundKind::kWav);
    ASSERT_TRUE(sound);
    PlayMusic(sound);
    EXPECT_EQ(IsMusicPlaying(), 1);
  }
}

// Every crafted clip goes through the real mixer load and plays for a while
// on the mixer's own thread: one that took the player down would take this
// test with it. Each either plays (its clean twin does) or is refused.
TEST_F(Audio, CraftedClipsLeaveTheMixerStanding) {
  for (const CraftedClip& c : CraftedClips()) {
    SCOPED_TRACE(c.what);
    const auto sound = TSound::FromBytes(c.clip, SoundKind::kWav);
    EXPECT_EQ(sound != nullptr, c.twin.has_value());
    if (!sound) continue;
    PlayMusic(sound);
    SDL_Delay(60);
  }
  PauseMusic();
}

// The same for Ogg Vorbis clips, each started on the channel as an activated
// picture starts it: a codebook of millions of entries overflowed the stack
// there, and 255 codebooks of half a million cost 1.4 GB. A clip at the
// lowest and the highest rate plays.
TEST_F(Audio, CraftedOggClipsLeaveTheMixerStanding) {
  for (const CraftedOggClip& c : CraftedOggClips()) {
    SCOPED_TRACE(c.what);
    const auto sound = TSound::FromBytes(c.clip, SoundKind::kOggVorbis);
    EXPECT_EQ(sound != nullptr, c.fault.empty());
    if (!sound) continue;
    PlayMusic(sound);
    EXPECT_EQ(IsMusicPlaying(), 1);
    SDL_Delay(60);
  }
  PauseMusic();
}

// The mixer reads each encoding of the rebuilt WAV as it is meant: its length
// is the clip's sample frames at the clip's rate.
TEST_F(Audio, TheMixerTakesEveryEncodingAsRebuilt) {
  for (const auto& [tag, channels, rate, bits] : {std::tuple<uint16_t, uint16_t, uint32_t, uint16_t>{1, 1, 8000, 8},
                                                  {1, 2, 22050, 16},
                                                  {1, 2, 48000, 24},
                                                  {1, 1, 44100, 32},
                                                  {3, 2, 44100, 32},
                                                  {3, 1, 96000, 64},
                                                  {6, 1, 8000, 8},
                                                  {7, 1, 8000, 8}}) {
    SCOPED_TRACE(testing::Message() << "format " << tag << ", " << bits << " bits");
    const uint32_t frames = rate / 10;
    const auto sound = TSound::FromBytes(RiffWave({WavChunk("fmt ", FormatBody(tag, channels, rate, bits)),
                                                   WavChunk("data", SoundBytes(frames * channels * bits / 8u))}),
                                         SoundKind::kWav);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(Mix_MusicDuration(sound->Music()), 0.1, 1e-6);
    PlayMusic(sound);
    SDL_Delay(20);
  }
  PauseMusic();
}

// A four-channel tracker module: one pattern of silence, one short sample.
std::vector<uint8_t> TrackerModule() {
  std::vector<uint8_t> module(1084, 0);
  std::memcpy(module.data(), "tune", 4);
  module[20 + 23] = 32;  // the first sample: 32 words long, full volume, no repeat
  module[20 + 25] = 64;
  module[20 + 29] = 1;
  module[950] = 1;  // one position in the song, pattern 0
  module[951] = 127;
  std::memcpy(module.data() + 1080, "M.K.", 4);
  module.resize(module.size() + 1024 + 64, 0);
  return module;
}

// A song of one note as a standard MIDI file.
std::vector<uint8_t> MidiSong() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,    0, 1,    0,    0x60, 'M',  'T',  'r',  'k', 0,
          0,   0,   12,  0,   0x90, 0x3c, 0x40, 0x60, 0x80, 0x3c, 0x40, 0, 0xff, 0x2f, 0};
}

// The header of a lossless clip, without its frames.
std::vector<uint8_t> LosslessHeader() {
  std::vector<uint8_t> clip = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0};
  clip.resize(8 + 34, 0);
  clip[18] = 0x0a;  // 44100 Hz, one channel, 16 bits
  clip[19] = 0xc4;
  clip[20] = 0x40;
  clip[21] = 0xf0;
  return clip;
}

// An Ogg file that opens with the header page of a stream of its own (an
// index stream, as some encoders and editors write first), then the clip's
// Vorbis stream; the index stream's last page closes the file.
std::vector<uint8_t> BehindAnIndexStream(const std::vector<uint8_t>& vorbis) {
  ogg_stream_state index;
  ogg_stream_init(&index, 7);
  std::vector<uint8_t> head(64, 0);
  std::memcpy(head.data(), "fishead", 8);
  head[8] = 3;  // version 3.0
  ogg_packet packet{};
  packet.packet = head.data();
  packet.bytes = static_cast<long>(head.size());
  packet.b_o_s = 1;
  ogg_stream_packetin(&index, &packet);
  std::vector<uint8_t> out;
  ogg_page page;
  const auto append = [&out, &page] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&index, &page) != 0) append();
  out.insert(out.end(), vorbis.begin(), vorbis.end());
  ogg_packet last{};
  last.packet = head.data();
  last.bytes = 0;
  last.e_o_s = 1;
  last.packetno = 1;
  ogg_stream_packetin(&index, &last);
  while (ogg_stream_flush(&index, &page) != 0) append();
  ogg_stream_clear(&index);
  return out;
}

TEST_F(Audio, OnlyTheKindARecordDeclaresIsDecoded) {
  const std::vector<uint8_t> wav = SynthWav(1.0f, 300, 600);
  const std::vector<uint8_t> ogg = SynthOgg(1.0f, 600, 300);
  struct Case {
    const char* what;
    int32_t type;
    std::vector<uint8_t> clip;
    bool plays;
  };
  const std::vector<Case> cases = {
      {"a WAV clip", 1, wav, true},
      {"an Ogg Vorbis clip", 2, ogg, true},
      {"an Ogg Vorbis clip behind another stream's header", 2, BehindAnIndexStream(ogg), true},
      {"an Ogg file of another stream alone", 2, BehindAnIndexStream({}), false},
      {"an Ogg Vorbis clip declared as WAV", 1, ogg, false},
      {"a WAV clip declared as Ogg Vorbis", 2, wav, false},
      {"an AIFF clip declared as WAV", 1, AiffDeclaring(2, 22050), false},
      {"a tracker module declared as WAV", 1, TrackerModule(), false},
      {"a MIDI song declared as WAV", 1, MidiSong(), false},
      {"a lossless clip declared as Ogg Vorbis", 2, LosslessHeader(), false},
  };
  FixtureBytes file;
  file.Int(2);
  std::vector<int32_t> offsets;
  for (const Case& c : cases) {
    offsets.push_back(file.Pos());
    file.Audio(c.type, c.clip);
  }
  file.Save(folder_ / "show.qlw");
  SetContentStream(TStream::OpenRead(folder_ / "show.qlw"), folder_ / "show.qlw");
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(LoadAudio(StreamAddress(offsets[i])) != nullptr, cases[i].plays) << cases[i].what;
  }
  // A clip file is taken for what its first bytes say, and only as WAV or Ogg Vorbis.
  for (const auto& [name, clip, plays] :
       {std::tuple{"clip.wav", ogg, true}, {"indexed.ogg", BehindAnIndexStream(ogg), true},
        {"tune.wav", TrackerModule(), false}, {"song.ogg", MidiSong(), false}}) {
    FixtureBytes bytes;
    bytes.data = clip;
    bytes.Save(folder_ / name);
    EXPECT_EQ(LoadAudio(folder_ / name) != nullptr, plays) << name;
  }
}

// An effect on the mixer's output whose stack runs out a few buffers in,
// once the mixer has called back on its thread.
void RunOutOfStackLater(int, void*, int, void*) {
  static int buffers = 0;
  if (++buffers == 4) RunOutOfStack();
}

// The mixer's thread dies as the player's own threads do: named.
TEST(AudioDeathTest, TheMixersThreadIsNamedWhenItsStackRunsOut) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        InitAudio();
        Mix_RegisterEffect(MIX_CHANNEL_POST, RunOutOfStackLater, nullptr, nullptr);
        SDL_Delay(5000);
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Fatal signal: SIGSEGV");
}

TEST_F(Audio, UnreadableSoundsAreNull) {
  folder_.WriteFile("noise.wav", "RIFF but not really a wave file");
  EXPECT_FALSE(LoadAudio(folder_ / "noise.wav"));
  EXPECT_FALSE(LoadAudio(folder_ / "missing.ogg"));
  EXPECT_FALSE(TSound::FromBytes({}, SoundKind::kWav));
  EXPECT_FALSE(TSound::FromBytes({}, SoundKind::kOggVorbis));
}

}  // namespace
