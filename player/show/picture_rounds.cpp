// Rounds over a set's pool pictures, each visit's order drawn from the
// program's generator.
#include "player/show/picture_rounds.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/random.h"

namespace {

// Fisher-Yates with the program's generator: every order is equally likely.
void Shuffle(std::vector<std::string>& items) {
  for (int32_t i = static_cast<int32_t>(items.size()) - 1; i > 0; --i) {
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(Rand(0, i))]);
  }
}

}  // namespace

std::vector<std::string> PictureRounds::Order(const std::vector<std::string>& addresses) {
  std::vector<std::string> fresh;
  std::vector<std::string> again;
  for (const auto& address : addresses) (built_.count(address) != 0 ? again : fresh).push_back(address);
  if (fresh.empty()) {
    for (const auto& address : addresses) built_.erase(address);
    fresh.swap(again);
  }
  Shuffle(fresh);
  Shuffle(again);
  fresh.insert(fresh.end(), again.begin(), again.end());
  return fresh;
}

void PictureRounds::Built(const std::vector<std::string>& addresses) {
  built_.insert(addresses.begin(), addresses.end());
}
