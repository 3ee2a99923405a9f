// Loader threads: a pool asked on the main thread with a target list builds
// on a counted loader thread, a few loaders build any number of pools in
// turn, a thread the system will not start leaves a build waiting or done on
// the main thread, and an abort stops a loader with its pool unbuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/stream.h"
#include "platform/core/thread_start.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/content_records.h"
#include "player/content/stream_address.h"
#include "player/content_bytes_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"
#include "player/show/image_set.h"

namespace {

std::shared_ptr<TElementPool> PoolOfMissingFiles(int count) {
  auto pool = std::make_shared<TElementPool>();
  pool->name = "Loader";
  for (int i = 0; i < count; ++i) pool->files.push_back("missing-" + std::to_string(i) + ".jpg");
  return pool;
}

void WaitForLoaders() {
  while (ChildThreadCount != 0) std::this_thread::yield();
}

// A content file of tiny pictures, open as the content stream, and a pool of
// their records.
std::shared_ptr<TElementPool> PoolOfPictureRecords(int count) {
  FixtureBytes bytes;
  bytes.Int(0);  // no record starts at offset 0
  auto pool = std::make_shared<TElementPool>();
  pool->name = "Records";
  pool->retained = 1;
  for (int i = 0; i < count; ++i) {
    pool->files.push_back(StreamAddress(bytes.Pos()));
    bytes.Image(TinyPng(8, 8, 200, 100, static_cast<uint8_t>(i)));
  }
  SetContentStream(TStream::FromBytes(bytes.data), "");
  return pool;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    ElementCap = 0;
    SetLogLevel(10);
  }
  void TearDown() override {
    WaitChildThreads();
    ResetSharedState();
  }
};

TEST_F(LoaderTest, AMainThreadBuildWithATargetRunsOnACountedLoader) {
  ASSERT_TRUE(IsMainThread());
  const auto pool = PoolOfMissingFiles(2);
  const auto target = std::make_shared<TList<TElement>>();
  testing::internal::CaptureStdout();
  pool->PrepareElements(target);
  // Counted from the start: a wait right now cannot miss the loader.
  EXPECT_EQ(PoolThreadCount, 1);
  {
    const MutexLock lock(SetPoolMutex);
    EXPECT_EQ(pool->locked, 1);
  }
  WaitForLoaders();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(PoolThreadCount, 0);
  EXPECT_EQ(pool->threadPool, nullptr);
  EXPECT_EQ(pool->elements, nullptr);
  EXPECT_TRUE(target->IsEmpty());
  EXPECT_NE(log.find("Pool Loader is empty"), std::string::npos) << log;
}

TEST_F(LoaderTest, AnAbortStopsTheLoaderAndLeavesThePoolUnbuilt) {
  // The loader waits in the mailbox for its first picture's texture (nobody
  // serves it here); the abort ends that wait and the loader at its next
  // picture ("exited early"), not after the list.
  const auto pool = PoolOfPictureRecords(3);
  testing::internal::CaptureStdout();
  pool->PrepareElements(std::make_shared<TList<TElement>>());
  while (TextureMailbox.state.load() != TTextureMailbox::kRequested) std::this_thread::yield();
  WaitChildThreads();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ChildThreadCount, 0);
  EXPECT_EQ(pool->elements, nullptr);
  EXPECT_NE(log.find("Load elements file list exited early"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pool Loader prepared"), std::string::npos) << log;
}

TEST_F(LoaderTest, ManyPoolsAreBuiltInTurnByAFewLoaderThreads) {
  constexpr int kPools = 200;
  std::vector<std::shared_ptr<TElementPool>> pools;
  testing::internal::CaptureStdout();
  {
    // The loaders wait for the set/pool lock at the start of each build, so
    // every one started is still counted when the last pool has been asked.
    const MutexLock lock(SetPoolMutex);
    for (int i = 0; i < kPools; ++i) {
      pools.push_back(PoolOfMissingFiles(1));
      pools.back()->PrepareElements(std::make_shared<TList<TElement>>());
    }
    EXPECT_GE(PoolThreadCount, 1);
    EXPECT_LE(PoolThreadCount, kPoolLoaderLimit);
    EXPECT_EQ(ChildThreadCount, PoolThreadCount);
  }
  WaitForLoaders();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Occurrences(log, "Pool Loader is empty"), static_cast<size_t>(kPools));
  for (const auto& pool : pools) EXPECT_EQ(pool->threadPool, nullptr);
}

TEST_F(LoaderTest, AThreadTheSystemWillNotStartIsAnswered) {
  std::atomic<bool> ran{false};
  testing::internal::CaptureStdout();
  RefuseThreadStarts(1);
  EXPECT_FALSE(StartCountedThread([&ran] { ran = true; }, true));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ran);
  EXPECT_EQ(ChildThreadCount, 0);
  EXPECT_EQ(PoolThreadCount, 0);
  EXPECT_NE(log.find("A worker thread could not be started"), std::string::npos) << log;
  // The next start is the system's own again.
  EXPECT_TRUE(StartCountedThread([&ran] { ran = true; }, false));
  WaitChildThreads();
  EXPECT_TRUE(ran);
}

TEST_F(LoaderTest, APoolWithoutALoaderThreadIsBuiltOnTheMainThread) {
  const auto pool = PoolOfMissingFiles(2);
  testing::internal::CaptureStdout();
  RefuseThreadStarts(1);
  pool->PrepareElements(std::make_shared<TList<TElement>>());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ChildThreadCount, 0);
  EXPECT_EQ(pool->threadPool, nullptr);
  EXPECT_NE(log.find("Pool Loader is built on the main thread"), std::string::npos) << log;
  EXPECT_NE(log.find("Pool Loader is empty"), std::string::npos) << log;
}

TEST_F(LoaderTest, ABuildWaitsForARunningLoaderWhenNoOtherThreadStarts) {
  const auto first = PoolOfMissingFiles(1);
  const auto second = PoolOfMissingFiles(1);
  second->name = "Second";
  testing::internal::CaptureStdout();
  {
    const MutexLock lock(SetPoolMutex);
    first->PrepareElements(std::make_shared<TList<TElement>>());
    RefuseThreadStarts(1);
    second->PrepareElements(std::make_shared<TList<TElement>>());
    EXPECT_EQ(PoolThreadCount, 1);
  }
  WaitForLoaders();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Pool build waits for a loader thread"), std::string::npos) << log;
  EXPECT_NE(log.find("Pool Loader is empty"), std::string::npos) << log;
  EXPECT_NE(log.find("Pool Second is empty"), std::string::npos) << log;
}

TEST_F(LoaderTest, BuildsStillWaitingForALoaderEndAtAnAbort) {
  const auto waiting = PoolOfPictureRecords(1);
  std::vector<std::shared_ptr<TElementPool>> pools;
  testing::internal::CaptureStdout();
  for (int i = 0; i < kPoolLoaderLimit + 3; ++i) {
    pools.push_back(waiting->UnbuiltCopy(0));
    pools.back()->PrepareElements(std::make_shared<TList<TElement>>());
  }
  // A loader waits in the mailbox for its picture's texture; the others wait
  // for the mailbox or for a loader.
  while (TextureMailbox.state.load() != TTextureMailbox::kRequested) std::this_thread::yield();
  WaitChildThreads();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ChildThreadCount, 0);
  EXPECT_EQ(AbortLoading, 0);
  for (const auto& pool : pools) EXPECT_EQ(pool->elements, nullptr);
  EXPECT_EQ(log.find("Pool Records prepared"), std::string::npos) << log;
}

TEST_F(LoaderTest, TheActivePictureQueryLeavesTheSetLockFree) {
  TImageSet set;
  auto picture = std::make_shared<TElement>();
  picture->active = 1;
  set.sprites->AddLast(picture);
  EXPECT_EQ(set.GetActiveElement(), picture);
  bool appended = false;
  std::thread loader([&] {
    const MutexLock lock(SetPoolMutex);
    set.sprites->AddLast(std::make_shared<TElement>());
    appended = true;
  });
  loader.join();
  EXPECT_TRUE(appended);
  EXPECT_EQ(set.sprites->Count(), 2);
}

}  // namespace
