// The picture library's own scaled JPEG decode, for the picture benches to
// measure against: libjpeg-turbo straight into RGBA at the smallest of 1/1,
// 1/2, 1/4, 1/8 whose longer side still reaches size_hint, with the fast
// integer transform and plain upsampling (the scale and quality of the
// player's decoder). Bench input only: no error handling.
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <vector>

inline void TurboDecodeRgba(const std::vector<uint8_t>& jpeg, int size_hint, std::vector<uint8_t>& pixels, int& width,
                            int& height) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  int denominator = 1;
  const int longer = static_cast<int>(std::max(info.image_width, info.image_height));
  while (size_hint > 0 && denominator < 8 && longer / (denominator * 2) >= size_hint) denominator *= 2;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  const size_t row = static_cast<size_t>(width) * 4;
  pixels.resize(row * static_cast<size_t>(height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = pixels.data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}
