// The picture limits, and the checks that say why a picture is refused.
#include "platform/pictures/picture_limits.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/pixmap.h"

namespace {

// Atomic, so the limit may be set while decodes on other threads read it; 512 MB at start.
std::atomic<int64_t> g_picture_byte_limit{int64_t{512} * 1024 * 1024};

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

void SetPictureByteLimit(int64_t bytes) {
  g_picture_byte_limit = bytes;
}

int64_t PictureByteLimit() {
  return g_picture_byte_limit;
}

bool FitsPictureBytes(int64_t width, int64_t height, int64_t limit) {
  // The caller picks the limit: PictureByteLimit() for the whole picture, kReducedDecodeByteCap
  // for a decode toward a size.
  if (RgbaBytes(width, height) <= limit) return true;
  ReportDecoderMessage("a picture of " + SizeText(width, height) + " pixels is too large to make");
  return false;
}

int64_t JpegBlockVisitLimit(int64_t picture_blocks) {
  // 4:2:0 takes six blocks of 64 samples for every 16 x 16 pixels.
  constexpr int64_t kPixelsPerSixBlocks = 16 * 16;
  // At 512 MB with 4 bytes a pixel: 536870912 / 4 / 256 * 6 = 3145728 blocks; dividing before the
  // 6 drops a partial 16 x 16 group.
  const int64_t largest_blocks = PictureByteLimit() / TPixmap::kBytesPerPixel / kPixelsPerSixBlocks * 6;
  // A small picture still gets the passes of the largest: 1000 blocks give 16 x 3145728 = 50331648
  // visits.
  return kJpegBlockPasses * std::max(picture_blocks, largest_blocks);
}

bool FitsPictureFileBytes(int64_t file_bytes, int64_t width, int64_t height) {
  // For 10000 x 10000 pixels the file may take 33554432 + 800000000 = 833554432 bytes.
  const int64_t most = kPictureFileSlackBytes + kPictureFileBytesPerPixel * width * height;
  if (file_bytes <= most) return true;
  ReportDecoderMessage("a picture file of " + std::to_string(file_bytes) + " bytes is longer than the " +
                       std::to_string(most) + " a picture of " + SizeText(width, height) + " pixels may take");
  return false;
}

bool FitsPictureSides(int64_t width, int64_t height) {
  // A side of 65535 passes; one of 65536 is refused.
  if (width <= kLargestPictureSide && height <= kLargestPictureSide) return true;
  ReportDecoderMessage("the picture declares " + SizeText(width, height) + " pixels, a side longer than the " +
                       std::to_string(kLargestPictureSide) + " a picture may have");
  return false;
}

bool FitsDeclaredPictureBytes(int64_t width, int64_t height, const std::string& kind) {
  if (RgbaBytes(width, height) <= PictureByteLimit()) return true;
  // The message gives the limit in pixels: the byte limit over the bytes of a pixel.
  ReportDecoderMessage("the picture declares " + SizeText(width, height) + " pixels" +
                       (kind.empty() ? "" : " " + kind) + ", more than the " +
                       std::to_string(PictureByteLimit() / TPixmap::kBytesPerPixel) + " a picture may have");
  return false;
}
