// BMP files built byte by byte for the tests: the later info headers image
// editors write (the 124-byte one by default), the classic 40-byte one with its
// colour masks after it, and the old 12-byte core header.
#pragma once

#include <cstdint>
#include <vector>

struct BmpFile {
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
    const bool core = info_bytes == 12;
    const uint32_t entry_bytes = core ? 3 : 4;
    // The classic header is followed by three masks, or four with the alpha one.
    const uint32_t mask_bytes = info_bytes != 40 ? 0 : compression == 3 ? 12 : compression == 6 ? 16 : 0;
    const uint32_t pixels_at = 14 + info_bytes + mask_bytes + static_cast<uint32_t>(colours.size()) * entry_bytes;
    out.push_back('B');
    out.push_back('M');
    put(pixels_at + static_cast<uint32_t>(pixels.size()), 4);
    put(0, 4);
    put(pixels_at, 4);
    put(info_bytes, 4);
    if (core) {
      put(static_cast<uint32_t>(width), 2);
      put(static_cast<uint32_t>(height), 2);
      put(1, 2);
      put(static_cast<uint32_t>(bits), 2);
    } else {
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
      const size_t masks_end = 14 + info_bytes + mask_bytes;
      for (int i = 0; i < 4 && out.size() < masks_end; ++i) put(masks[i], 4);
      out.resize(masks_end, 0);  // colour space and profile fields: unused
    }
    for (const uint32_t colour : colours) put(colour, static_cast<int>(entry_bytes));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};
