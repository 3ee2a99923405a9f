// Millisecond clock on std::chrono::steady_clock.
#include "platform/core/millisecs.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
// The mutex and the two slots below are function-local statics, built on first use, so a call from
// another file's static initialiser finds them ready; this one mutex guards both the clock source
// and the delay sink.
std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<int64_t()>& Source() {
  static std::function<int64_t()> source;
  return source;
}
std::function<void(int32_t)>& DelaySink() {
  static std::function<void(int32_t)> sink;
  return sink;
}
}  // namespace

// The lock stays held while a test source runs, so SetMilliSecsSource waits for any reading in
// progress.
int64_t MilliSecs() {
  {
    const std::lock_guard<std::mutex> lock(SourceMutex());
    if (Source()) return Source()();
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void SetMilliSecsSource(std::function<int64_t()> source) {
  const std::lock_guard<std::mutex> lock(SourceMutex());
  Source() = std::move(source);
}

void SetDelaySink(std::function<void(int32_t milliseconds)> sink) {
  const std::lock_guard<std::mutex> lock(SourceMutex());
  DelaySink() = std::move(sink);
}

// The sink is copied under the lock and called after its release, so a sink that sleeps, reads
// MilliSecs or calls SetDelaySink does not block other callers or deadlock.
void Delay(int32_t milliseconds) {
  std::function<void(int32_t)> sink;
  {
    const std::lock_guard<std::mutex> lock(SourceMutex());
    sink = DelaySink();
  }
  if (sink) {
    sink(milliseconds);
    return;
  }
  if (milliseconds <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
