// Loader threads: a pool asked on the main thread with a target list builds
// on a counted loader thread, and an abort stops it with the pool unbuilt.
#include <gtest/gtest.h>

#include <thread>

#include "player/app/log.h"
#include "player/app/shared_state.h"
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
  // A hundred pictures take the loader seconds; the abort ends it at its next
  // picture ("exited early"), not after the list.
  const auto pool = PoolOfMissingFiles(100);
  testing::internal::CaptureStdout();
  pool->PrepareElements(std::make_shared<TList<TElement>>());
  WaitChildThreads();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ChildThreadCount, 0);
  EXPECT_EQ(pool->elements, nullptr);
  EXPECT_NE(log.find("Load elements file list exited early"), std::string::npos) << log;
  EXPECT_EQ(log.find("Pool Loader prepared"), std::string::npos) << log;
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
