// The "stream::" address form: the one place that writes and reads it.
#include "player/content/stream_address.h"

#include <cstdlib>

namespace {
constexpr const char* kStreamPrefix = "stream::";
}

bool IsStreamAddress(const std::string& address) {
  return address.starts_with(kStreamPrefix);
}

std::string StreamAddress(int64_t offset) {
  return kStreamPrefix + std::to_string(offset);
}

int64_t StreamAddressOffset(const std::string& address) {
  const size_t split = address.find("::");
  if (split == std::string::npos) return 0;
  return std::strtoll(address.c_str() + split + 2, nullptr, 10);
}
