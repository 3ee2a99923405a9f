// A JPEG given the EXIF Orientation tag that cameras write, built byte by
// byte: an APP1 segment with one TIFF directory of one entry, after the start
// of the image.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation,
                                                bool big_endian = false) {
  std::vector<uint8_t> tiff;
  const auto put = [&tiff, big_endian](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = big_endian ? 8 * (bytes - 1 - i) : 8 * i;
      tiff.push_back(static_cast<uint8_t>(value >> shift));
    }
  };
  tiff.push_back(big_endian ? 'M' : 'I');
  tiff.push_back(big_endian ? 'M' : 'I');
  put(42, 2);
  put(8, 4);       // the first directory follows the header
  put(1, 2);       // one entry:
  put(0x0112, 2);  // Orientation,
  put(3, 2);       // a SHORT,
  put(1, 4);       // one of them,
  put(orientation, 2);
  put(0, 2);  // the value field's unused half
  put(0, 4);  // no next directory
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const size_t length = segment.size() - 2;
  segment[2] = static_cast<uint8_t>(length >> 8);
  segment[3] = static_cast<uint8_t>(length);
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}
