// The direct JPEG decoder and header probe. libjpeg reports fatal errors
// through a callback that must not return: it jumps back to the one function
// that calls libjpeg, which holds no object with a destructor of its own.
#include "platform/pictures/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <string>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_limits.h"

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  void (*emit_message)(j_common_ptr, int) = nullptr;  // libjpeg's own
  bool data_ended = false;                            // the Huffman decoder ran out of the scan's data
  bool file_ended = false;                            // and no byte of the file is left
};

// Notes the warnings libjpeg gives when its Huffman decoder runs out of data
// (a marker cuts the scan short) and when the file itself ends, then lets
// libjpeg count and pass on the message as it does.
void NoteMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER) errors->data_ended = true;
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->file_ended = errors->data_ended = true;
  errors->emit_message(info, level);
}

// From the moment a single-scan Huffman-coded picture runs out of data,
// libjpeg decodes every block left from zero coefficients: mid-grey. Once the
// band of rows where that happened has come out, the rest is filled with that
// grey at once; a small file that declares an enormous picture would otherwise
// cost a walk over every block it lacks. (A restart marker could bring real
// data back unless the file, or the picture's data, has ended; other scans
// could add to the blocks.)
constexpr int kEndOfImage = 0xD9;  // the marker
bool RestIsGrey(jpeg_decompress_struct& info, const JpegErrors& errors) {
  const auto band_rows = static_cast<JDIMENSION>(info.max_v_samp_factor * info.min_DCT_scaled_size);
  const bool no_more_data = errors.file_ended || info.unread_marker == kEndOfImage;
  return errors.data_ended && (info.restart_interval == 0 || no_more_data) && !info.arith_code &&
         !jpeg_has_multiple_scans(&info) && info.output_scanline % band_rows == 0;
}

// A picture of several scans (a progressive one) keeps every coefficient of
// every block until its last scan is in: libjpeg reserves and clears that for
// the whole picture before the first row comes out, whatever size it is asked
// for. A photo holds at least a byte of file for every few dozen of those
// bytes (a smooth 24-megapixel one about one for a hundred); a few hundred
// bytes declaring twenty thousand pixels square would cost a gigabyte and
// seconds, so past this share of the file, and the floor, it is refused.
constexpr int64_t kCoefficientBytesPerFileByte = 128;
constexpr int64_t kCoefficientBytesFloor = int64_t{64} * 1024 * 1024;

int64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  int64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    bytes += int64_t{component.width_in_blocks} * component.height_in_blocks * DCTSIZE2 * int64_t{sizeof(JCOEF)};
  }
  return bytes;
}

// False, with the decoder's words, for a picture of several scans whose
// coefficients its file cannot account for.
bool ScansFitTheFile(jpeg_decompress_struct& info, int64_t file_bytes) {
  if (!jpeg_has_multiple_scans(&info)) return true;
  const int64_t budget = std::max(kCoefficientBytesFloor, kCoefficientBytesPerFileByte * file_bytes);
  if (CoefficientBytes(info) <= std::min(budget, PictureByteLimit())) return true;
  ReportDecoderMessage("a picture of " + std::to_string(info.image_width) + " x " + std::to_string(info.image_height) +
                       " pixels in several scans, far more than its " + std::to_string(file_bytes) + " bytes can hold");
  return false;
}

void FillGrey(TPixmap& picture, int from_row) {
  constexpr uint8_t kMidGrey = 128;
  for (int y = from_row; y < picture.Height(); ++y) {
    uint8_t* p = picture.PixelAt(0, y);
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      p[0] = p[1] = p[2] = kMidGrey;
      p[3] = 255;
    }
  }
}

[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void ForwardMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX] = {};
  info->err->format_message(info, text);
  ReportDecoderMessage(text);
}

void IgnoreMessage(j_common_ptr) {}

// The header steps; a libjpeg error comes back here as false.
bool ReadJpegHeader(jpeg_decompress_struct& info, JpegErrors& errors, int& width, int& height) {
  if (setjmp(errors.jump)) return false;
  jpeg_read_header(&info, TRUE);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  return width > 0 && height > 0;
}

// The decoding steps; a libjpeg error comes back here as false. picture is
// the caller's, so it stays valid after the jump.
bool ReadJpeg(jpeg_decompress_struct& info, JpegErrors& errors, int64_t file_bytes, int denominator, PixmapPtr& picture,
              bool& other_colour_model) {
  if (setjmp(errors.jump)) return false;
  jpeg_read_header(&info, TRUE);
  // Before the colour model: FreeImage would reserve the same for CMYK.
  if (!ScansFitTheFile(info, file_bytes)) return false;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    other_colour_model = true;
    return false;
  }
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  // FreeImage's defaults, so the pixels are the ones it would give.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&info);
  const int64_t width = info.output_width;
  const int64_t height = info.output_height;
  if (width < 1 || height < 1 || width * height * TPixmap::kBytesPerPixel > PictureByteLimit()) return false;
  picture = TPixmap::Create(static_cast<int>(width), static_cast<int>(height), false);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture->PixelAt(0, static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
    if (info.output_scanline < info.output_height && RestIsGrey(info, errors)) {
      FillGrey(*picture, static_cast<int>(info.output_scanline));
      jpeg_abort_decompress(&info);
      return true;
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool ProbeJpegSize(const uint8_t* data, int64_t size, int& width, int& height) {
  if (!data || size <= 0) return false;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  // Damage past the headers is the decode's to report.
  errors.manager.output_message = IgnoreMessage;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  const bool read = ReadJpegHeader(info, errors, width, height);
  jpeg_destroy_decompress(&info);
  return read;
}

PixmapPtr DecodeJpegRgba(const uint8_t* data, int64_t size, int denominator, bool& other_colour_model) {
  other_colour_model = false;
  if (!data || size <= 0) return nullptr;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.output_message = ForwardMessage;
  errors.emit_message = errors.manager.emit_message;
  errors.manager.emit_message = NoteMessage;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  PixmapPtr picture;
  const bool done = ReadJpeg(info, errors, size, denominator, picture, other_colour_model);
  jpeg_destroy_decompress(&info);
  if (!done) return nullptr;
  picture->SetHasAlpha(false);
  return picture;
}
