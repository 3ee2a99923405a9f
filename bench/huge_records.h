// Picture files of a few bytes that declare enormous pictures, for the picture
// benches and tests: run-length coded BMPs that end at once or in busy runs,
// a 1-bit PNG of one byte repeated (zeros in the benches), and PNGs of zeros
// of any colour type whose rows are compressed straight from a zeroed buffer
// (a gigabyte of rows in a megabyte, made in a second or two).
#pragma once

#include <zlib.h>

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

// A PNG chunk of the type and body, with its length and checksum.
inline void AppendPngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  const auto put32 = [&png](uint32_t value) {
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<uint8_t>(value >> (24 - 8 * i)));
  };
  put32(static_cast<uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  put32(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A PNG of width x height whose every stored byte is 0 (black, and fully
// transparent where the colour type has alpha), written without libpng: the
// compressed stream is made from a zeroed buffer fed to zlib again and again.
// Adam7 interlacing (interlaced) stores the same zeros in its seven passes.
inline std::vector<uint8_t> ZeroPng(uint32_t width, uint32_t height, int colour_type, int bit_depth,
                                    bool interlaced = false) {
  const int channels = colour_type == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                       : colour_type == PNG_COLOR_TYPE_RGB        ? 3
                       : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
  const auto stored_row = [&](uint64_t columns) { return 1 + (columns * channels * bit_depth + 7) / 8; };
  uint64_t raw = 0;  // the stored rows, each with its filter byte
  if (!interlaced) {
    raw = uint64_t{height} * stored_row(width);
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      const uint64_t columns = PNG_PASS_COLS(width, pass);
      const uint64_t rows = PNG_PASS_ROWS(height, pass);
      if (columns > 0) raw += rows * stored_row(columns);
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (const uint32_t side : {width, height}) {
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<uint8_t>(side >> (24 - 8 * i)));
  }
  header.insert(header.end(), {static_cast<uint8_t>(bit_depth), static_cast<uint8_t>(colour_type), 0, 0,
                               static_cast<uint8_t>(interlaced ? 1 : 0)});
  AppendPngChunk(png, "IHDR", header);
  std::vector<uint8_t> zeros(size_t{1} << 20, 0);
  std::vector<uint8_t> compressed(size_t{1} << 20);
  std::vector<uint8_t> data;
  z_stream zip{};
  deflateInit(&zip, 9);
  for (uint64_t left = raw;;) {
    const auto feed = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
    zip.next_in = zeros.data();
    zip.avail_in = feed;
    left -= feed;
    do {
      zip.next_out = compressed.data();
      zip.avail_out = static_cast<uInt>(compressed.size());
      deflate(&zip, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      data.insert(data.end(), compressed.data(), zip.next_out);
    } while (zip.avail_out == 0);
    if (left == 0) break;
  }
  deflateEnd(&zip);
  AppendPngChunk(png, "IDAT", data);
  AppendPngChunk(png, "IEND", {});
  return png;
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

// The PNGs whose cost the size they declare bounds, and nothing else: the
// longest picture the old limits let through (255 KB) and 134 megapixels of
// 16-bit RGBA zeros (about 1 MB: a gigabyte of rows), plain and interlaced.
inline std::vector<HugeRecord> DeclaredSizePngs() {
  return {
      {"grey PNG of zeros, 1 x 134217728", ZeroPng(1, 134217728, PNG_COLOR_TYPE_GRAY, 8)},
      {"16-bit RGBA PNG of zeros, 11585^2", ZeroPng(11585, 11585, PNG_COLOR_TYPE_RGB_ALPHA, 16)},
      {"16-bit RGBA PNG of zeros, interlaced, 11585^2", ZeroPng(11585, 11585, PNG_COLOR_TYPE_RGB_ALPHA, 16, true)},
  };
}
