// Small helpers over text.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// The text with every byte passed through std::tolower (extensions, schemes and
// names are compared this way).
inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
