// The texture mailbox and the worker wait under threads: a waiting worker gives
// up on an abort without the slots changing under it, and WaitChildThreads
// stops a worker that waits on the mailbox, and returns only once the workers
// have let go of what they held and their threads have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "player/app/shared_state.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"

namespace {

void WaitForRequest() {
  while (TextureMailbox.state.load() != TTextureMailbox::kRequested) std::this_thread::yield();
}

class Mailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    InitImageLoading();
  }
  void TearDown() override { ResetSharedState(); }
};

}  // namespace

TEST_F(Mailbox, WaitingWorkerWithdrawsItsRequestOnAbort) {
  std::shared_ptr<TTexture> result = std::make_shared<TTexture>();
  std::thread worker([&] { result = RequestTexture(TPixmap::Create(2, 2), 8); });
  WaitForRequest();
  EXPECT_EQ(TextureMailbox.flags, 8);
  AbortLoading = 1;
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(TextureMailbox.state.load(), TTextureMailbox::kEmpty);
  EXPECT_FALSE(TextureMailbox.request);
  // The main thread finds nothing to serve afterwards.
  ServeTextureMailbox();
  EXPECT_FALSE(TextureMailbox.result);
}

TEST_F(Mailbox, WaitChildThreadsStopsAWorkerWaitingOnTheMailbox) {
  std::atomic<bool> got_null{false};
  StartCountedThread(
      [&] {
        const MutexLock build_lock(SpriteBuildMutex);
        got_null = RequestTexture(TPixmap::Create(2, 2), 0) == nullptr;
      },
      false);
  WaitForRequest();
  WaitChildThreads();
  EXPECT_EQ(ChildThreadCount.load(), 0);
  EXPECT_EQ(AbortLoading.load(), 0);  // loading works again afterwards
  EXPECT_TRUE(got_null);
}

TEST_F(Mailbox, WaitChildThreadsReturnsOnlyOnceTheWorkersHaveLetGoOfWhatTheyHeld) {
  // Something whose release takes a while, as a pool's last elements do.
  struct SlowRelease {
    explicit SlowRelease(std::atomic<bool>& flag) : released(flag) {}
    ~SlowRelease() {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      released = true;
    }
    std::atomic<bool>& released;
  };
  std::atomic<bool> released{false};
  std::atomic<bool> only_the_worker_holds_it{false};
  auto held = std::make_shared<SlowRelease>(released);
  StartCountedThread(
      [held, &only_the_worker_holds_it] {
        while (!only_the_worker_holds_it) std::this_thread::yield();
      },
      true);
  held.reset();
  only_the_worker_holds_it = true;
  WaitChildThreads();
  EXPECT_TRUE(released);
}

TEST_F(Mailbox, WaitChildThreadsReturnsOnlyOnceTheWorkersHaveEnded) {
  // A worker's thread-local buffers go when its thread ends, after it has
  // counted itself out; the program may end right after the wait.
  static std::atomic<bool> thread_ended{false};
  struct SlowThreadExit {
    ~SlowThreadExit() {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      thread_ended = true;
    }
  };
  thread_ended = false;
  StartCountedThread(
      [] {
        thread_local SlowThreadExit buffer;
        static_cast<void>(buffer);
      },
      false);
  WaitChildThreads();
  EXPECT_TRUE(thread_ended);
}

TEST_F(Mailbox, IgnoreListTakesFailuresFromManyThreads) {
  std::vector<std::thread> loaders;
  for (int i = 0; i < 4; ++i) {
    loaders.emplace_back([i] {
      for (int j = 0; j < 5; ++j) LoadImageChecked("/nonexistent/" + std::to_string(i * 10 + j) + ".png", 2, 0);
    });
  }
  for (auto& loader : loaders) loader.join();
  EXPECT_EQ(IgnoredPictures.size(), 20u);
}
