// Forwarding of platform messages to the program's log.
#include "platform/core/platform_log.h"

#include <mutex>

namespace {
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void(const std::string&, int)>& Sink() {
  static std::function<void(const std::string&, int)> sink;
  return sink;
}
}  // namespace

void SetPlatformLogSink(std::function<void(const std::string&, int)> sink) {
  const std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

// The sink is copied under the lock and called outside it, so a sink that logs again through
// PlatformLog or replaces itself does not deadlock on the non-recursive mutex.
void PlatformLog(const std::string& message, int level) {
  std::function<void(const std::string&, int)> sink;
  {
    const std::lock_guard<std::mutex> lock(SinkMutex());
    sink = Sink();
  }
  if (sink) sink(message, level);
}
