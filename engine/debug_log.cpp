// The debug-log hook's sink.
#include "engine/debug_log.h"

namespace {
// A function-local static, so the sink exists on first use even when called during other files'
// static setup.
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetEngineDebugLog(std::function<void(const std::string&)> sink) {
  Sink() = std::move(sink);
}

// With no sink attached, the message is dropped.
void EngineDebugLog(const std::string& message) {
  if (Sink()) Sink()(message);
}
