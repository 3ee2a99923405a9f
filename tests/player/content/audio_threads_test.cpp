// Sounds loaded on the player's worker threads: a worker leaves none of the
// mixer's per-thread state behind when it ends (LeakSanitizer, in the
// sanitized build, reports it otherwise).
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"

namespace {

TEST(AudioThreads, CountedWorkersThatLoadedSoundsLeaveNoThreadStateBehind) {
  ASSERT_TRUE(InitAudio());
  std::atomic<int> refused{0};
  for (int i = 0; i < 4; ++i) {
    // A WAV header with no chunks: the mixer refuses it, and the failure leaves
    // its error text on the thread.
    StartCountedThread(
        [&] {
          refused += TSound::FromBytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, SoundKind::kWav) ? 0 : 1;
        },
        false);
  }
  WaitChildThreads();
  EXPECT_EQ(refused.load(), 4);
  CloseAudio();
}

}  // namespace
