// TTextureFilter: flags added to every texture whose file name contains a text.
#pragma once

#include <cstdint>
#include <string>

class TTextureFilter {
 public:
  std::string text;
  int32_t flags = 0;
};
