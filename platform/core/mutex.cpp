// The re-entrant mutex as a ticket lock: each thread that must wait takes the
// next ticket, and an unlock hands the lock to the oldest ticket.
//
// Under ThreadSanitizer the lock is announced as one lock, so its reports see
// TMutex (held locks, lock order), not the std::mutex it is made of.
#include "platform/core/mutex.h"

#include <chrono>

#if defined(VISTALOOM_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

constexpr std::chrono::milliseconds kServeInterval{1};

#if defined(VISTALOOM_TSAN)
constexpr unsigned kKind = __tsan_mutex_write_reentrant | __tsan_mutex_not_static;
constexpr unsigned kTry = __tsan_mutex_try_lock;
constexpr unsigned kTryFailed = __tsan_mutex_try_lock_failed;
void Created(void* m) {
  __tsan_mutex_create(m, kKind);
}
void Destroyed(void* m) {
  __tsan_mutex_destroy(m, __tsan_mutex_not_static);
}
void BeforeLock(void* m, unsigned flags) {
  __tsan_mutex_pre_lock(m, flags);
}
void AfterLock(void* m, unsigned flags) {
  __tsan_mutex_post_lock(m, flags, 0);
}
void BeforeUnlock(void* m) {
  __tsan_mutex_pre_unlock(m, 0);
}
void AfterUnlock(void* m) {
  __tsan_mutex_post_unlock(m, 0);
}
void BeforeOtherWork(void* m) {
  __tsan_mutex_pre_divert(m, 0);
}
void AfterOtherWork(void* m) {
  __tsan_mutex_post_divert(m, 0);
}
#else
constexpr unsigned kTry = 0;
constexpr unsigned kTryFailed = 0;
void Created(void*) {}
void Destroyed(void*) {}
void BeforeLock(void*, unsigned) {}
void AfterLock(void*, unsigned) {}
void BeforeUnlock(void*) {}
void AfterUnlock(void*) {}
void BeforeOtherWork(void*) {}
void AfterOtherWork(void*) {}
#endif

}  // namespace

TMutex::TMutex() {
  Created(&sanitizer_id_);
}

TMutex::~TMutex() {
  Destroyed(&sanitizer_id_);
}

void TMutex::TakeOver() {
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = 1;
}

void TMutex::Lock() {
  LockServing(nullptr);
}

bool TMutex::TryLock() {
  if (Owned()) {
    ++depth_;
    return true;
  }
  BeforeLock(&sanitizer_id_, kTry);
  bool taken = false;
  {
    const std::lock_guard<std::mutex> lock(state_);
    if (now_serving_ == next_ticket_) {
      ++next_ticket_;
      TakeOver();
      taken = true;
    }
  }
  AfterLock(&sanitizer_id_, taken ? kTry : kTry | kTryFailed);
  return taken;
}

void TMutex::LockServing(const std::function<void()>& serve) {
  if (Owned()) {
    ++depth_;
    return;
  }
  BeforeLock(&sanitizer_id_, 0);
  {
    std::unique_lock<std::mutex> lock(state_);
    const uint64_t ticket = next_ticket_++;
    const auto my_turn = [this, ticket] { return now_serving_ == ticket; };
    // Without work to do the thread sleeps until its turn; the loop then finds it.
    if (!serve) turn_.wait(lock, my_turn);
    while (!turn_.wait_for(lock, kServeInterval, my_turn)) {
      lock.unlock();
      BeforeOtherWork(&sanitizer_id_);
      serve();
      AfterOtherWork(&sanitizer_id_);
      lock.lock();
    }
    TakeOver();
  }
  AfterLock(&sanitizer_id_, 0);
}

void TMutex::Unlock() {
  if (--depth_ > 0) return;
  BeforeUnlock(&sanitizer_id_);
  {
    const std::lock_guard<std::mutex> lock(state_);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    ++now_serving_;
  }
  turn_.notify_all();
  AfterUnlock(&sanitizer_id_);
}
