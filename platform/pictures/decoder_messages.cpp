// Decoder messages: a per-thread chain of collectors, so that loader threads
// decoding at the same time never see each other's messages.
#include "platform/pictures/decoder_messages.h"

#include <utility>

#include "platform/core/platform_log.h"

namespace {
thread_local DecoderMessages* innermost = nullptr;
}  // namespace

DecoderMessages::DecoderMessages() : outer_(innermost) {
  innermost = this;
}

DecoderMessages::~DecoderMessages() {
  innermost = outer_;
}

std::vector<std::string> DecoderMessages::Take() {
  return std::exchange(messages_, {});
}

void ReportDecoderMessage(const std::string& message) {
  PlatformLog("Picture decoder: " + message, 8);
  for (DecoderMessages* collector = innermost; collector; collector = collector->outer_) {
    collector->messages_.push_back(message);
  }
}
