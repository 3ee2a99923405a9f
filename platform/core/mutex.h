// Re-entrant mutex: the owning thread may lock it again and unlocks it as often.
// Threads get the lock in the order they asked for it. A plain mutex lets the
// thread that unlocks take the lock straight back, so a thread that holds a
// lock for most of its time in many short holds (the main thread through a
// frame) keeps a worker waiting for that lock out for many frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TMutex {
 public:
  TMutex();
  ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  void Lock();
  // Takes the lock only when nobody holds it or waits for it.
  bool TryLock();
  void Unlock();
  // Lock() for a thread that must keep others going while it waits its turn:
  // it calls serve() again and again (about every millisecond) until then.
  void LockServing(const std::function<void()>& serve);

  // For std::lock_guard / std::unique_lock.
  void lock() { Lock(); }
  bool try_lock() { return TryLock(); }
  void unlock() { Unlock(); }

 private:
  bool Owned() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // With state_ held: this thread's turn has come.
  void TakeOver();

  std::mutex state_;
  std::condition_variable turn_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // only the owner reads and writes it
  uint64_t next_ticket_ = 0;
  uint64_t now_serving_ = 0;
  // ThreadSanitizer knows the lock by this address: one that no other lock
  // and no data shares.
  char sanitizer_id_ = 0;
};

using MutexLock = std::lock_guard<TMutex>;
