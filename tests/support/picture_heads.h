// The heads of picture files that declare a size and stop where their data
// would start: what a crafted file puts before a gigabyte of zeros, for the
// tests and benches of what such a file may cost.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "support/crafted_jpeg.h"

// The signature and header chunk of an 8-bit RGBA PNG of side x side pixels.
inline std::vector<uint8_t> PngHead(uint32_t side) {
  std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int i = 0; i < 2; ++i) {
    for (const int shift : {24, 16, 8, 0}) head.push_back(static_cast<uint8_t>(side >> shift));
  }
  head.insert(head.end(), {8, 6, 0, 0, 0});
  const uLong crc = crc32(0, head.data() + 12, 17);
  for (const int shift : {24, 16, 8, 0}) head.push_back(static_cast<uint8_t>(crc >> shift));
  return head;
}

// A photo's JPEG up to its scan data: a frame of side x side pixels sampled
// 4:2:0 and a scan of its three components, coded by the default tables.
inline std::vector<uint8_t> JpegHead(int side) {
  JpegWriter jpeg;
  jpeg.FlatQuantTable(0, 8).Frame(JpegWriter::kBaseline, side, side, Sampled420());
  std::vector<uint8_t> head = jpeg.Scan({1, 2, 3}, 0, 63, 0, 0).End();
  head.resize(head.size() - 2);  // no end of image: the scan's data follows
  return head;
}
