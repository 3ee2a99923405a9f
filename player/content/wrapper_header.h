// The header of a packaged content file: the show's title and credits, the
// allowed-shapes list of older files and the path it was loaded from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TWrapperHeader {
 public:
  std::string title;
  std::string author;
  std::string date;
  std::string URL;
  std::string email;
  std::string description;
  std::vector<int32_t> allowedShapes;
  std::string file;
};
