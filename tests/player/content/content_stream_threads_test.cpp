// Several loader threads reading pictures and clips from the one shared
// content stream at once: each read (seek and record) must be whole.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "media_synth.h"
#include "platform/core/stream.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/stream_address.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "support/temp_folder.h"

TEST(ContentStreamThreads, ConcurrentRecordReadsStayWhole) {
  ScopedContentModel model;
  TempFolder folder;
  FixtureBytes file;
  file.Int(2);
  std::vector<std::pair<int32_t, unsigned>> pictures;  // offset, width
  // Twelve pictures of widths 5 to 60, each width different, so a picture of the wrong width shows
  // a seek and read that landed on another record.
  for (int i = 1; i <= 12; ++i) {
    pictures.emplace_back(file.Pos(), static_cast<unsigned>(i * 5));
    file.Image(TinyPng(i * 5, 3, static_cast<uint8_t>(i * 20), 100, 50));
  }
  const int32_t clip_at = file.Pos();
  file.Audio(1, SynthWav(0.2f, 300, 500));
  file.Save(folder / "show.qlw");
  // Every thread below reads from this one stream; InitAudio comes after it, and CloseAudio runs
  // only once all threads are joined.
  SetContentStream(TStream::OpenRead(folder / "show.qlw"), folder / "show.qlw");
  ASSERT_TRUE(InitAudio());

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        // Threads start seven pictures apart and move on one per round, so they ask for different
        // records at once; thread 1 in round 6 takes (7 + 6) % 12 = 1, width 10.
        const auto& [offset, width] = pictures[static_cast<size_t>(t * 7 + round) % pictures.size()];
        const TDecodedPicture picture = LoadStreamPicture(StreamAddress(offset));
        if (!picture || FreeImage_GetWidth(picture.get()) != width) ++wrong;
        // The clip is loaded in rounds 0, 10 and 20 only: three times per thread, twelve in all.
        if (round % 10 == 0 && !LoadAudio(StreamAddress(clip_at))) ++wrong;
      }
      ReleaseAudioThreadState();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  CloseAudio();
}
