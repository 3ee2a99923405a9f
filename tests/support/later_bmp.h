// BMP files with the later info headers (the 124-byte one by default), as
// image editors write them, built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <vector>

struct LaterBmp {
  int width = 1;
  int height = 1;  // negative: rows stored top-down
  int bits = 24;
  uint32_t compression = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  uint32_t info_bytes = 124;
  std::vector<uint32_t> colours;  // the colour table, 0x00RRGGBB
  std::vector<uint8_t> pixels;    // the pixel data as the file stores it

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    const auto put = [&out](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const uint32_t pixels_at = 14 + info_bytes + static_cast<uint32_t>(colours.size()) * 4;
    out.push_back('B');
    out.push_back('M');
    put(pixels_at + static_cast<uint32_t>(pixels.size()), 4);
    put(0, 4);
    put(pixels_at, 4);
    put(info_bytes, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<uint32_t>(bits), 2);
    put(compression, 4);
    put(static_cast<uint32_t>(pixels.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(static_cast<uint32_t>(colours.size()), 4);
    put(0, 4);
    for (int i = 0; i < 4 && out.size() < 14 + info_bytes; ++i) put(masks[i], 4);
    out.resize(14 + info_bytes, 0);  // colour space and profile fields: unused
    for (const uint32_t colour : colours) put(colour, 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};
