// The re-entrant mutex as a ticket lock: each thread that must wait takes the
// next ticket, and an unlock hands the lock to the oldest ticket.
#include "platform/mutex.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kServeInterval{1};

}  // namespace

void TMutex::TakeOver() {
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = 1;
}

void TMutex::Lock() {
  if (Owned()) {
    ++depth_;
    return;
  }
  std::unique_lock<std::mutex> lock(state_);
  const uint64_t ticket = next_ticket_++;
  turn_.wait(lock, [this, ticket] { return now_serving_ == ticket; });
  TakeOver();
}

bool TMutex::TryLock() {
  if (Owned()) {
    ++depth_;
    return true;
  }
  const std::lock_guard<std::mutex> lock(state_);
  if (now_serving_ != next_ticket_) return false;
  ++next_ticket_;
  TakeOver();
  return true;
}

void TMutex::LockServing(const std::function<void()>& serve) {
  if (Owned()) {
    ++depth_;
    return;
  }
  std::unique_lock<std::mutex> lock(state_);
  const uint64_t ticket = next_ticket_++;
  while (!turn_.wait_for(lock, kServeInterval, [this, ticket] { return now_serving_ == ticket; })) {
    lock.unlock();
    serve();
    lock.lock();
  }
  TakeOver();
}

void TMutex::Unlock() {
  if (--depth_ > 0) return;
  {
    const std::lock_guard<std::mutex> lock(state_);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    ++now_serving_;
  }
  turn_.notify_all();
}
