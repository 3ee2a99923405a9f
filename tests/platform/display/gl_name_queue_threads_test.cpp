// The GL name queue: names freed on the GL thread go at once, names freed on
// other threads wait for the drain, and names of a closed context are dropped.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/display/gl_name_queue.h"

namespace {

std::mutex g_deleted_mutex;
std::vector<uint32_t> g_deleted;

void RecordDeletion(GLNameKind, const uint32_t* names, int count) {
  const std::lock_guard<std::mutex> lock(g_deleted_mutex);
  g_deleted.insert(g_deleted.end(), names, names + count);
}

std::vector<uint32_t> Deleted() {
  const std::lock_guard<std::mutex> lock(g_deleted_mutex);
  return g_deleted;
}

class GLNameQueue : public testing::Test {
 protected:
  void SetUp() override {
    SetGLNameDeleterForTest(RecordDeletion);
    g_deleted.clear();
  }
  void TearDown() override {
    EndGLContext();
    SetGLNameDeleterForTest(nullptr);
  }
};

TEST_F(GLNameQueue, TheGLThreadDeletesAtOnceOthersWaitForTheDrain) {
  const uint64_t generation = BeginGLContext();
  EXPECT_TRUE(OnGLThread());
  FreeGLNames(GLNameKind::kTexture, {1, 0, 2}, generation);
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), Deleted());

  std::thread worker([generation] {
    EXPECT_FALSE(OnGLThread());
    FreeGLNames(GLNameKind::kBuffer, {7, 8}, generation);
    DrainGLNameQueue();  // not the GL thread: leaves the queue alone
  });
  worker.join();
  EXPECT_EQ(2, QueuedGLNameCount());
  EXPECT_EQ(2u, Deleted().size());
  DrainGLNameQueue();
  EXPECT_EQ(0, QueuedGLNameCount());
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 7, 8}), Deleted());
}

TEST_F(GLNameQueue, NamesOfAClosedContextAreNeverDeletedInTheNextOne) {
  const uint64_t first = BeginGLContext();
  std::thread([first] { FreeGLNames(GLNameKind::kTexture, {5}, first); }).join();
  EndGLContext();  // the display closed without a drain
  const uint64_t second = BeginGLContext();
  EXPECT_NE(first, second);
  EXPECT_EQ(0, QueuedGLNameCount());
  std::thread([first] { FreeGLNames(GLNameKind::kTexture, {6}, first); }).join();
  FreeGLNames(GLNameKind::kTexture, {9}, first);
  DrainGLNameQueue();
  EXPECT_TRUE(Deleted().empty());
  EXPECT_EQ(second, CurrentGLGeneration());
}

}  // namespace
