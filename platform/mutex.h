// Re-entrant mutex: the owning thread may lock it again and unlocks it as often.
#pragma once

#include <memory>
#include <mutex>

class TMutex {
 public:
  void Lock() { mutex_.lock(); }
  bool TryLock() { return mutex_.try_lock(); }
  void Unlock() { mutex_.unlock(); }

  // For std::lock_guard / std::unique_lock.
  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

using MutexLock = std::lock_guard<TMutex>;
