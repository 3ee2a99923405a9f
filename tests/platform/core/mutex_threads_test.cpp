// The re-entrant mutex under threads: re-entrance, try-lock, the lock going to
// the thread that waited longest (not back to the thread that just unlocked),
// and the lock that keeps serving while it waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/mutex.h"

namespace {

bool TryFromAnotherThread(TMutex& mutex) {
  bool taken = false;
  std::thread([&] {
    taken = mutex.TryLock();
    if (taken) mutex.Unlock();
  }).join();
  return taken;
}

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TEST(Mutex, TheOwnerLocksAgainAndUnlocksAsOften) {
  TMutex mutex;
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock());
  mutex.Lock();
  EXPECT_FALSE(TryFromAnotherThread(mutex));
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_FALSE(TryFromAnotherThread(mutex));
  mutex.Unlock();
  EXPECT_TRUE(TryFromAnotherThread(mutex));
}

TEST(Mutex, AWaitingThreadGetsTheLockBeforeTheOneThatUnlocksAndLocksAgain) {
  TMutex mutex;
  std::string order;
  std::atomic<bool> asking{false};
  mutex.Lock();
  std::thread waiter([&] {
    asking = true;
    const MutexLock lock(mutex);
    order += "waiter ";
  });
  while (!asking) std::this_thread::yield();
  Pause(50);  // the waiter is asleep in Lock() by now
  for (int i = 0; i < 3; ++i) {
    mutex.Unlock();
    mutex.Lock();
    order += "owner ";
  }
  mutex.Unlock();
  waiter.join();
  EXPECT_EQ(order, "waiter owner owner owner ");
}

TEST(Mutex, LockServingKeepsServingUntilItsTurnComes) {
  TMutex mutex;
  std::atomic<int> served{0};
  std::atomic<bool> holding{false};
  std::thread holder([&] {
    const MutexLock lock(mutex);
    holding = true;
    // Held until the waiting thread has served a few times.
    while (served < 3) std::this_thread::yield();
  });
  while (!holding) std::this_thread::yield();
  mutex.LockServing([&served] { ++served; });
  EXPECT_GE(served.load(), 3);
  mutex.Unlock();
  holder.join();
  EXPECT_TRUE(TryFromAnotherThread(mutex));
}
