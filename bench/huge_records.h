// Picture files of a few bytes that declare enormous pictures, for the picture
// benches and tests: run-length coded BMPs that end at once or in busy runs,
// and a 1-bit PNG of one byte repeated (zeros in the benches).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bmp_file.h"
#include "tests/support/png_file.h"

inline std::vector<uint8_t> RunLengthBmp(int bits, int width, int height, std::vector<uint8_t> stream) {
  BmpFile bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.info_bytes = 40;
  bmp.compression = bits == 8 ? 1 : 2;
  // Colour 0, which every pixel the stream leaves out takes, is not black.
  for (int i = 0; i < (1 << bits); ++i) bmp.colours.push_back(static_cast<uint32_t>(i * 0x010203) ^ 0x406080);
  bmp.pixels = std::move(stream);
  return bmp.Bytes();
}

// Every row three runs of 255 pixels, then its end; the rest of each row is
// colour 0.
inline std::vector<uint8_t> BusyRuns(int rows) {
  std::vector<uint8_t> stream;
  for (int y = 0; y < rows; ++y) {
    for (int run = 0; run < 3; ++run) stream.insert(stream.end(), {255, static_cast<uint8_t>(y * 3 + run)});
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  return stream;
}

inline std::vector<uint8_t> OneBitPng(int side, uint8_t fill = 0) {
  PngFile png;
  png.width = side;
  png.height = side;
  png.colour_type = PNG_COLOR_TYPE_GRAY;
  png.bit_depth = 1;
  png.compression_level = 9;
  png.row = [fill](int, std::vector<uint8_t>& row) { std::fill(row.begin(), row.end(), fill); };
  return png.Bytes();
}

struct HugeRecord {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The four records: 120 bytes, 1080 bytes, about 65 KB and about 16 KB.
inline std::vector<HugeRecord> HugeRecords() {
  return {
      {"RLE4 BMP, one end mark, 11585^2", RunLengthBmp(4, 11585, 11585, {0, 1})},
      {"RLE8 BMP, one end mark, 11585^2", RunLengthBmp(8, 11585, 11585, {0, 1})},
      {"RLE8 BMP, busy runs, 16384 x 8000", RunLengthBmp(8, 16384, 8000, BusyRuns(8000))},
      {"1-bit PNG of zeros, 11585^2", OneBitPng(11585)},
  };
}
