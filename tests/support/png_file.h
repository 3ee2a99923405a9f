// PNG files written row by row through libpng for the tests and benches: any
// colour type and bit depth, a palette, a transparency chunk, Adam7
// interlacing, and pictures far larger than memory would hold whole (rows come
// from a callback, one at a time).
#pragma once

#include <png.h>

#include <cstdint>
#include <functional>
#include <vector>

struct PngFile {
  int width = 1;
  int height = 1;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  int compression_level = 6;
  std::vector<png_color> palette;
  // Palette: one alpha per entry. Grey: {value}. RGB: {red, green, blue}. In
  // the picture's own bit depth.
  std::vector<uint16_t> transparent;
  // Fills the stored bytes of row y (16-bit samples big-endian, as PNG stores them).
  std::function<void(int y, std::vector<uint8_t>& row)> row;

  int Channels() const {
    switch (colour_type) {
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
      case PNG_COLOR_TYPE_RGB:
        return 3;
      case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
      default:
        return 1;
    }
  }
  size_t RowBytes() const { return (static_cast<size_t>(width) * Channels() * bit_depth + 7) / 8; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
          auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
          bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_compression_level(png, compression_level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparent.empty()) {
      if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_byte> alphas(transparent.begin(), transparent.end());
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
      } else {
        png_color_16 colour{};
        colour.gray = transparent[0];
        if (transparent.size() == 3) {
          colour.red = transparent[0];
          colour.green = transparent[1];
          colour.blue = transparent[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
      }
    }
    png_write_info(png, info);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<uint8_t> line(RowBytes());
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < height; ++y) {
        row(y, line);
        png_write_row(png, line.data());
      }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
  }
};
