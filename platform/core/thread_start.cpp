// Thread starts that report a refusal instead of throwing it.
#include "platform/core/thread_start.h"

#include <atomic>
#include <system_error>
#include <utility>

#include "platform/core/fatal_signals.h"

namespace {

std::atomic<int> refused_starts{0};

// Takes one of the refusals a test asked for, if any is left.
bool TakeRefusal() {
  int left = refused_starts.load();
  while (left > 0) {
    if (refused_starts.compare_exchange_weak(left, left - 1)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::thread> TryStartThread(std::function<void()> body) {
  if (TakeRefusal()) return std::nullopt;
  try {
    return std::thread([body = std::move(body)]() mutable {
      const FatalSignalStack signal_stack;
      body();
    });
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

void RefuseThreadStarts(int count) {
  refused_starts = count;
}
