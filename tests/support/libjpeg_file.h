// JPEG files written by libjpeg's own encoder, for the tests and the fuzz
// seeds: the codings and colour models FreeImage's writer does not offer
// (arithmetic coding, restart markers, 4:4:4, Adobe CMYK and YCCK).
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <vector>

// How the picture is coded.
struct LibjpegOptions {
  J_COLOR_SPACE colour = JCS_RGB;      // JCS_CMYK writes Adobe CMYK
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // JCS_YCCK stores CMYK as YCCK
  bool progressive = false;
  bool arithmetic = false;
  int luma_sampling = 0x22;  // horizontal << 4 | vertical: 0x11 is 4:4:4
  int restart_rows = 0;
  int quality = 85;
};

inline int ComponentsOf(J_COLOR_SPACE colour) {
  return colour == JCS_GRAYSCALE ? 1 : colour == JCS_CMYK ? 4 : 3;
}

// The samples of (x, y): smooth ramps with a little texture, different in
// every component.
inline uint8_t Ramps(int x, int y, int component) {
  return static_cast<uint8_t>((x * (component + 1) + y * 2 + ((x ^ y) & 7) * component) & 255);
}

// The picture coded as the options ask; samples(x, y, component) gives each
// sample (components: 1 for grey, 4 for CMYK, else 3).
template <typename Samples = decltype(&Ramps)>
std::vector<uint8_t> LibjpegEncode(int width, int height, const LibjpegOptions& options, Samples samples = Ramps) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  const int components = ComponentsOf(options.colour);
  info.input_components = components;
  info.in_color_space = options.colour;
  jpeg_set_defaults(&info);
  if (options.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, options.stored);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (components == 3) {
    info.comp_info[0].h_samp_factor = options.luma_sampling >> 4;
    info.comp_info[0].v_samp_factor = options.luma_sampling & 15;
  }
  info.arith_code = options.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = options.restart_rows;
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) row[static_cast<size_t>(x) * components + c] = samples(x, y, c);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}
