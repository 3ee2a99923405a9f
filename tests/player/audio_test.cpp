// The music channel under SDL's dummy driver: WAV and Ogg clips from files and
// from content-file records, the playing/paused states, and clips that outlive
// the element that started them.
#include "player/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "content_bytes_support.h"
#include "content_model_support.h"
#include "media_synth.h"
#include "platform/stream.h"
#include "player/content_file.h"
#include "player/element.h"
#include "player/log.h"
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

TEST_F(Audio, UnreadableSoundsAreNull) {
  folder_.WriteFile("noise.wav", "RIFF but not really a wave file");
  EXPECT_FALSE(LoadAudio(folder_ / "noise.wav"));
  EXPECT_FALSE(LoadAudio(folder_ / "missing.ogg"));
  EXPECT_FALSE(TSound::FromBytes({}));
}

}  // namespace
