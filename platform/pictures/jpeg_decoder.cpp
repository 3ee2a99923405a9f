// The direct JPEG decoder and header probe. libjpeg reports fatal errors
// through a callback that must not return: it jumps back to the one function
// that calls libjpeg, and no function between holds an object with a
// destructor across a libjpeg call.
#include "platform/pictures/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jpegint.h>  // the input controller, to end the input where a decode stops
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <span>
#include <string>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/jpeg_coefficient_store.h"
#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_limits.h"

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  void (*emit_message)(j_common_ptr, int) = nullptr;  // libjpeg's own
  bool ran_short = false;                             // the Huffman decoder lacked data since this was cleared
  bool file_ended = false;                            // and no byte of the file is left
};

// Notes the warnings libjpeg gives when its Huffman decoder runs out of data
// (a marker cuts the data short) and when the file itself ends, then lets
// libjpeg count and pass on the message as it does.
void NoteMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER) errors->ran_short = true;
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->file_ended = errors->ran_short = true;
  errors->emit_message(info, level);
}

// A fatal error jumps back to the decode. A marker no file may have (damage
// makes them) is passed over as FreeImage's loader passes it over, and said
// as a warning is (libjpeg says only the first): libjpeg then reads on to the
// next marker.
void JumpOnError(j_common_ptr info) {
  if (info->err->msg_code == JERR_UNKNOWN_MARKER) {
    info->err->emit_message(info, -1);
    return;
  }
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void ForwardMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX] = {};
  info->err->format_message(info, text);
  ReportDecoderMessage(text);
}

void IgnoreMessage(j_common_ptr) {}

// --- the file, through its window -------------------------------------------------

// libjpeg's source over the picture's window: each refill hands over the next
// piece of the file. At its end a fake end of image comes, with the warning
// libjpeg's own sources give there (NoteMessage takes the file as ended).
struct WindowSource {
  jpeg_source_mgr manager;
  PictureInput* input;
};

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillFromWindow(j_decompress_ptr info) {
  auto* source = reinterpret_cast<WindowSource*>(info->src);
  const std::span<const uint8_t> piece = source->input->Next();
  if (piece.empty()) {
    static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
    WARNMS(info, JWRN_JPEG_EOF);
    source->manager.next_input_byte = kEndOfImage;
    source->manager.bytes_in_buffer = sizeof(kEndOfImage);
    return TRUE;
  }
  source->manager.next_input_byte = piece.data();
  source->manager.bytes_in_buffer = piece.size();
  return TRUE;
}

// A skip past the piece in hand moves the window, unread.
void SkipInWindow(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<WindowSource*>(info->src);
  jpeg_source_mgr& manager = source->manager;
  if (count <= 0) return;
  if (static_cast<size_t>(count) <= manager.bytes_in_buffer) {
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<size_t>(count);
    return;
  }
  source->input->Skip(count - static_cast<long>(manager.bytes_in_buffer));
  manager.bytes_in_buffer = 0;
}

void ReadFromWindow(jpeg_decompress_struct& info, WindowSource& source, PictureInput& input) {
  source.input = &input;
  source.manager.init_source = StartSource;
  source.manager.fill_input_buffer = FillFromWindow;
  source.manager.skip_input_data = SkipInWindow;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = EndSource;
  source.manager.next_input_byte = nullptr;
  source.manager.bytes_in_buffer = 0;
  info.src = &source.manager;
}

// --- where the data ends ----------------------------------------------------------

constexpr int kFirstRestart = 0xD0;  // the markers RST0 to RST7
constexpr int kLastRestart = 0xD7;

// Whether the scan's data has ended: the Huffman decoder lacked bits since the
// last look, and no restart marker can bring data back (there are none, the
// file has ended, or what stopped the data is another marker: a restart
// would only find it again, and every block after would be decoded from
// nothing, each with a warning). Arithmetic coding reads zeros past its data
// by design: a flat picture's last rows may come from them, so its data never
// counts as ended.
bool ScanDataEnded(const jpeg_decompress_struct& info, const JpegErrors& errors) {
  if (!errors.ran_short || info.arith_code) return false;
  const int marker = info.unread_marker;
  return info.restart_interval == 0 || errors.file_ended ||
         (marker != 0 && (marker < kFirstRestart || marker > kLastRestart));
}

// Whether the marker only starts a picture (the start of the file, or a
// frame: SOF0 to SOF15 but the table markers DHT and DAC among them). Met
// where a scan's data stops, it is damage past which libjpeg cannot read on:
// it refuses a file with a second one.
bool StartsAPicture(int marker) {
  constexpr int kStartOfImage = 0xD8;
  constexpr int kFirstFrame = 0xC0;
  constexpr int kLastFrame = 0xCF;
  constexpr int kHuffmanTables = 0xC4;
  constexpr int kArithmeticConditioning = 0xCC;
  return marker == kStartOfImage || (marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables &&
                                     marker != kArithmeticConditioning);
}

// libjpeg takes its input as ended where it is: the picture comes out of the
// coefficients read so far, and the output pass reads no more of the file.
void EndInputHere(jpeg_decompress_struct& info) {
  info.inputctl->eoi_reached = TRUE;
  info.input_iMCU_row = info.total_iMCU_rows;
}

// libjpeg goes on at the last row of blocks of the scan it reads. In a scan
// of several whose data has ended, libjpeg reads nothing more for a block and
// leaves it as it is, so the rows between would be a walk that changes
// nothing; the scan's end and the markers after it come as they would.
// libjpeg's own arrays must be written in order the first time (they zero a
// row then), so their rows are taken as the scan would take them, without a
// block decoded; the compact store holds a row never written as zeros.
void SkipToTheScansLastRow(jpeg_decompress_struct& info, const JpegCoefficientStore& store) {
  const JDIMENSION last = info.total_iMCU_rows - 1;
  if (!store.InUse()) {
    for (JDIMENSION row = info.input_iMCU_row; row < last; ++row) {
      for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info& component = *info.cur_comp_info[i];
        const auto rows = static_cast<JDIMENSION>(component.v_samp_factor);
        info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info),
                                     info.coef->coef_arrays[component.component_index], row * rows, rows, TRUE);
      }
    }
  }
  info.input_iMCU_row = std::max(info.input_iMCU_row, last);
}

// --- colour -------------------------------------------------------------------------

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// libjpeg gives CMYK (and turns YCCK into it) as the file stores it. Adobe's
// files (those with its marker, YCCK always) store it inverted: the value is
// the light a component lets through, 255 for no ink. Any other CMYK file
// stores the ink, 0 for none. Each colour is the light of its ink scaled by
// the key's, as FreeImage turns Adobe's files into RGB.
void CmykToRgb(const jpeg_decompress_struct& info, uint8_t* pixel, int count) {
  const bool inverted = info.saw_Adobe_marker;
  const auto light = [inverted](uint8_t value) { return inverted ? int{value} : 255 - value; };
  for (int i = 0; i < count; ++i, pixel += 4) {
    const int key = light(pixel[3]);
    pixel[0] = static_cast<uint8_t>(key * light(pixel[0]) / 255);
    pixel[1] = static_cast<uint8_t>(key * light(pixel[1]) / 255);
    pixel[2] = static_cast<uint8_t>(key * light(pixel[2]) / 255);
    pixel[3] = 255;
  }
}

// The colour of a block without data (all coefficients zero): mid-level in
// every component, through the colour conversion.
void ColourOfNoData(const jpeg_decompress_struct& info, uint8_t pixel[4]) {
  constexpr uint8_t kMidLevel = 128;
  pixel[0] = pixel[1] = pixel[2] = pixel[3] = kMidLevel;
  if (!IsCmyk(info)) {
    pixel[3] = 255;
    return;
  }
  // YCCK's mid-level luma with no chroma is CMY 255 - 128.
  if (info.jpeg_color_space == JCS_YCCK) pixel[0] = pixel[1] = pixel[2] = 255 - kMidLevel;
  CmykToRgb(info, pixel, 1);
}

void FillFrom(TPixmap& picture, int from_row, const uint8_t colour[4]) {
  for (int y = from_row; y < picture.Height(); ++y) {
    uint8_t* p = picture.PixelAt(0, y);
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      p[0] = colour[0];
      p[1] = colour[1];
      p[2] = colour[2];
      p[3] = colour[3];
    }
  }
}

void ReadRow(jpeg_decompress_struct& info, TPixmap& picture) {
  JSAMPROW row = picture.PixelAt(0, static_cast<int>(info.output_scanline));
  jpeg_read_scanlines(&info, &row, 1);
  if (IsCmyk(info)) CmykToRgb(info, row, picture.Width());
}

// --- one scan -------------------------------------------------------------------------

// A picture of one scan, row by row. From the moment a Huffman-coded scan's
// data has ended, libjpeg decodes every block left from nothing: once the
// band of rows where that happened has come out (what was decoded is kept
// exactly), the rest is filled with the colour of no data at once; a small
// file that declares an enormous picture would otherwise cost a walk over
// every block it lacks.
bool ReadSequential(jpeg_decompress_struct& info, JpegErrors& errors, TPixmap& picture) {
  jpeg_start_decompress(&info);
  const auto band_rows = static_cast<JDIMENSION>(info.max_v_samp_factor * info.min_DCT_scaled_size);
  errors.ran_short = false;
  while (info.output_scanline < info.output_height) {
    ReadRow(info, picture);
    if (info.output_scanline == info.output_height || info.output_scanline % band_rows != 0) continue;
    if (ScanDataEnded(info, errors)) {
      uint8_t colour[4];
      ColourOfNoData(info, colour);
      FillFrom(picture, static_cast<int>(info.output_scanline), colour);
      jpeg_abort_decompress(&info);
      return true;
    }
    errors.ran_short = false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

// --- several scans ----------------------------------------------------------------------

int64_t PictureBlocks(const jpeg_decompress_struct& info) {
  int64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    blocks += int64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
  }
  return blocks;
}

// The blocks the scan libjpeg has just started passes over.
int64_t ScanBlocks(const jpeg_decompress_struct& info) {
  if (info.comps_in_scan == 1) {
    return int64_t{info.cur_comp_info[0]->width_in_blocks} * info.cur_comp_info[0]->height_in_blocks;
  }
  return int64_t{info.MCUs_per_row} * info.MCU_rows_in_scan * info.blocks_in_MCU;
}

int64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  return PictureBlocks(info) * int64_t{sizeof(JBLOCK)};
}

// Says why the scans stop before the picture's end; false, for the caller to
// return.
bool StopScans(const std::string& why, int scans_read) {
  ReportDecoderMessage(why + ": shown as far as its first " + std::to_string(scans_read) + " scans");
  return false;
}

// Reads the scans into the coefficients, one row of blocks at a time; true
// when the picture's end came. A scan whose data stops at a marker (damage
// in the file) is left there, its blocks without data as the scans before
// made them, and the scans after it are read, as libjpeg's own decode reads
// them. It stops, false, where the file itself ends or the marker is one that
// only starts a picture (libjpeg would refuse the file there), at a scan past
// the scan limit, at one that would pass the limit of block visits, and when
// the coefficients outgrow what the file's bytes account for.
bool ConsumeScans(jpeg_decompress_struct& info, JpegErrors& errors, const JpegCoefficientStore& store,
                  int64_t store_limit) {
  const int64_t picture_blocks = PictureBlocks(info);
  const int64_t visit_limit = JpegBlockVisitLimit(picture_blocks);
  int64_t visits = ScanBlocks(info);
  errors.ran_short = false;
  for (;;) {
    const int status = jpeg_consume_input(&info);
    if (status == JPEG_REACHED_EOI) return true;
    if (status == JPEG_SUSPENDED) return false;
    if (status == JPEG_REACHED_SOS) {
      const int read = info.input_scan_number - 1;
      if (info.input_scan_number > kJpegScanLimit) {
        return StopScans("a picture of more than " + std::to_string(kJpegScanLimit) + " scans", read);
      }
      visits += ScanBlocks(info);
      if (visits > visit_limit) {
        return StopScans("scans that pass over the picture's blocks more than " +
                             std::to_string(visit_limit / picture_blocks) + " times",
                         read);
      }
    } else if (status == JPEG_ROW_COMPLETED && ScanDataEnded(info, errors)) {
      if (errors.file_ended || StartsAPicture(info.unread_marker)) return false;
      SkipToTheScansLastRow(info, store);
    }
    errors.ran_short = false;
    if (store.Bytes() > store_limit) {
      return StopScans("coefficients far more than its bytes hold", info.input_scan_number);
    }
  }
}

// A picture of several scans (a progressive one), in libjpeg's buffered-image
// mode: the scans are read first, then the picture comes out of their
// coefficients as libjpeg's own decode gives it. The coefficients may take
// the floor and a share of the file's bytes: when libjpeg's arrays would pass
// that (or when asked to), they are kept compact.
bool ReadScans(jpeg_decompress_struct& info, JpegErrors& errors, JpegCoefficientStore& store, int64_t file_bytes,
               JpegCoefficients coefficients, TPixmap& picture) {
  const int64_t store_limit = kJpegCoefficientFloor + kJpegCoefficientBytesPerFileByte * file_bytes;
  info.buffered_image = TRUE;
  if (coefficients == JpegCoefficients::kCompact || CoefficientBytes(info) > store_limit) store.Use();
  jpeg_start_decompress(&info);
  if (!ConsumeScans(info, errors, store, store_limit)) EndInputHere(info);
  jpeg_start_output(&info, info.input_scan_number);
  while (info.output_scanline < info.output_height) ReadRow(info, picture);
  jpeg_finish_output(&info);
  jpeg_abort_decompress(&info);
  return true;
}

// --- the decode -------------------------------------------------------------------------

// The header steps; a libjpeg error comes back here as false.
bool ReadJpegHeader(jpeg_decompress_struct& info, JpegErrors& errors, int& width, int& height) {
  if (setjmp(errors.jump)) return false;
  jpeg_read_header(&info, TRUE);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  return width > 0 && height > 0;
}

// Whether the declared size is within what a picture whose cost it alone
// bounds may declare (said when not).
bool FitsDeclaredSize(jpeg_decompress_struct& info) {
  if (jpeg_has_multiple_scans(&info) && !FitsDeclaredPictureBytes(info.image_width, info.image_height, "in several scans"))
    return false;
  return !info.arith_code || FitsDeclaredPictureBytes(info.image_width, info.image_height, "coded arithmetically");
}

// The decoding steps; a libjpeg error comes back here as false. picture is
// the caller's, so it stays valid after the jump.
bool ReadJpeg(jpeg_decompress_struct& info, JpegErrors& errors, JpegCoefficientStore& store, int64_t file_bytes,
              int denominator, JpegCoefficients coefficients, PixmapPtr& picture) {
  if (setjmp(errors.jump)) return false;
  jpeg_read_header(&info, TRUE);
  if (!FitsDeclaredSize(info)) return false;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  // FreeImage's defaults, so the pixels are the ones it would give.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  info.out_color_space = IsCmyk(info) ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&info);
  const int64_t width = info.output_width;
  const int64_t height = info.output_height;
  if (width < 1 || height < 1 || RgbaBytes(width, height) > PictureByteLimit()) return false;
  picture = TPixmap::Create(static_cast<int>(width), static_cast<int>(height), false);
  if (jpeg_has_multiple_scans(&info)) return ReadScans(info, errors, store, file_bytes, coefficients, *picture);
  return ReadSequential(info, errors, *picture);
}

}  // namespace

bool ProbeJpegSize(const uint8_t* data, int64_t size, int& width, int& height) {
  PictureInput input(data, size);
  return ProbeJpegSize(input, width, height);
}

bool ProbeJpegSize(PictureInput& input, int& width, int& height) {
  if (input.Length() <= 0) return false;
  input.Seek(0);
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  // Damage past the headers is the decode's to report.
  errors.manager.output_message = IgnoreMessage;
  jpeg_create_decompress(&info);
  WindowSource source;
  ReadFromWindow(info, source, input);
  const bool read = ReadJpegHeader(info, errors, width, height);
  jpeg_destroy_decompress(&info);
  return read;
}

PixmapPtr DecodeJpegRgba(const uint8_t* data, int64_t size, int denominator, JpegCoefficients coefficients) {
  PictureInput input(data, size);
  return DecodeJpegRgba(input, denominator, coefficients);
}

PixmapPtr DecodeJpegRgba(PictureInput& input, int denominator, JpegCoefficients coefficients) {
  if (input.Length() <= 0) return nullptr;
  input.Seek(0);
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.output_message = ForwardMessage;
  errors.emit_message = errors.manager.emit_message;
  errors.manager.emit_message = NoteMessage;
  jpeg_create_decompress(&info);
  JpegCoefficientStore store(info);
  WindowSource source;
  ReadFromWindow(info, source, input);
  PixmapPtr picture;
  const bool done = ReadJpeg(info, errors, store, input.Length(), denominator, coefficients, picture);
  jpeg_destroy_decompress(&info);
  if (!done) return nullptr;
  picture->SetHasAlpha(false);
  return picture;
}
