// JPEG files written by libjpeg's own encoder, for the tests, the benches and
// the fuzz seeds: the codings and colour models FreeImage's writer does not
// offer (arithmetic coding, restart markers, 4:4:4 and 4:2:2, Adobe CMYK and
// YCCK, plain CMYK) and scan scripts of its own (a scan per component, a scan
// per coefficient), as jpegtran -scans writes them.
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

// A scan of the components listed (indexes in the frame), of coefficients ss
// to se, at successive approximation ah, al.
inline jpeg_scan_info ScanOf(std::initializer_list<int> components, int ss, int se, int ah = 0, int al = 0) {
  jpeg_scan_info scan{};
  for (const int c : components) scan.component_index[scan.comps_in_scan++] = c;
  scan.Ss = ss;
  scan.Se = se;
  scan.Ah = ah;
  scan.Al = al;
  return scan;
}

// A scan for each component in turn, of all its coefficients: a sequential
// picture in several scans.
inline std::vector<jpeg_scan_info> ScanPerComponent(int components) {
  std::vector<jpeg_scan_info> scans;
  for (int c = 0; c < components; ++c) scans.push_back(ScanOf({c}, 0, 63));
  return scans;
}

// A scan for each coefficient of a grey picture: 64 passes over its blocks.
inline std::vector<jpeg_scan_info> ScanPerCoefficient() {
  std::vector<jpeg_scan_info> scans;
  for (int k = 0; k < DCTSIZE2; ++k) scans.push_back(ScanOf({0}, k, k));
  return scans;
}

// The 100 scans a script may have at most, of a colour picture: the DC of
// all three components in three steps of successive approximation, a scan
// for each luma coefficient, 17 bands of each chroma component's.
inline std::vector<jpeg_scan_info> HundredScans() {
  std::vector<jpeg_scan_info> scans = {ScanOf({0, 1, 2}, 0, 0, 0, 2), ScanOf({0, 1, 2}, 0, 0, 2, 1),
                                       ScanOf({0, 1, 2}, 0, 0, 1, 0)};
  for (int k = 1; k < DCTSIZE2; ++k) scans.push_back(ScanOf({0}, k, k));
  constexpr int kBands = 17;
  for (int c = 1; c <= 2; ++c) {
    for (int band = 0; band < kBands; ++band) {
      scans.push_back(ScanOf({c}, 1 + band * 63 / kBands, (band + 1) * 63 / kBands));
    }
  }
  return scans;
}

// The scans as jpegtran -scans reads them, a line each.
inline std::string ScanScriptText(const std::vector<jpeg_scan_info>& scans) {
  std::string text;
  for (const jpeg_scan_info& scan : scans) {
    for (int i = 0; i < scan.comps_in_scan; ++i) {
      text += (i ? "," : "") + std::to_string(scan.component_index[i]);
    }
    text += ": " + std::to_string(scan.Ss) + "-" + std::to_string(scan.Se) + ", " + std::to_string(scan.Ah) + ", " +
            std::to_string(scan.Al) + ";\n";
  }
  return text;
}

// How the picture is coded.
struct LibjpegOptions {
  J_COLOR_SPACE colour = JCS_RGB;      // JCS_CMYK writes Adobe CMYK
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // JCS_YCCK stores CMYK as YCCK
  bool progressive = false;
  bool arithmetic = false;
  int luma_sampling = 0x22;  // horizontal << 4 | vertical: 0x11 is 4:4:4
  int restart_rows = 0;
  int quality = 85;
  bool adobe_marker = true;                // false: CMYK stored plain, without Adobe's marker
  std::vector<jpeg_scan_info> scans = {};  // a script of its own (progressive or not, as its scans are)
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
  if (!options.scans.empty()) {
    info.scan_info = options.scans.data();
    info.num_scans = static_cast<int>(options.scans.size());
  }
  if (!options.adobe_marker) info.write_Adobe_marker = FALSE;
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
