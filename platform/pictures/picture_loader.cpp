// The picture loader: the format from the first bytes, the size from the
// header, the limits, then the BMP, PNG or JPEG decoder.
#include "platform/pictures/picture_loader.h"

#include <FreeImage.h>

#include <algorithm>
#include <vector>

#include "platform/core/stream.h"
#include "platform/pictures/bmp_decoder.h"
#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_orientation.h"
#include "platform/pictures/picture_reduction.h"
#include "platform/pictures/png_decoder.h"

namespace {

// The format the bytes' signature announces: FreeImage's own guess would hand
// them to any of its decoders (a TGA decoder takes 24 bytes for a picture).
FREE_IMAGE_FORMAT FormatOf(const uint8_t* data, int64_t size) {
  return static_cast<FREE_IMAGE_FORMAT>(ReadablePictureFormat(data, size));
}

FREE_IMAGE_FORMAT FormatOf(const PictureInput& input) {
  const std::vector<uint8_t> signature = input.Head(kPictureSignatureBytes);
  return FormatOf(signature.data(), std::ssize(signature));
}

// The DCT scale for a size hint: the one FreeImage's JPEG loader picks (the
// smallest whose longer side is still at least the hint), made smaller while
// the picture passes the byte cap of a decode toward a size.
int JpegScaleDenominator(int width, int height, int size_hint) {
  if (size_hint <= 0) return 1;
  constexpr int kSmallestScale = 8;
  const int longer = std::max(width, height);
  int denominator = 1;
  while (denominator < kSmallestScale && longer / (denominator * 2) >= size_hint) denominator *= 2;
  while (denominator < kSmallestScale &&
         RgbaBytes(ReducedSide(width, denominator), ReducedSide(height, denominator)) > kReducedDecodeByteCap) {
    denominator *= 2;
  }
  return denominator;
}

// The size a picture's header declares, from the file's first bytes alone: a
// PNG's header chunk, a BMP's headers, a JPEG's markers up to its first scan.
bool ProbeDeclaredSize(const uint8_t* head, int64_t size, int& width, int& height) {
  switch (FormatOf(head, size)) {
    case FIF_BMP:
      return ProbeBmpSize(head, size, width, height);
    case FIF_PNG:
      return ProbePngHeaderSize(head, size, width, height);
    case FIF_JPEG:
      return ProbeJpegSize(head, size, width, height);
    default:
      return false;
  }
}

// A JPEG at its DCT scale, by libjpeg-turbo, whatever its colour model.
PixmapPtr DecodeJpeg(PictureInput& input, int width, int height, int size_hint) {
  const int denominator = JpegScaleDenominator(width, height, size_hint);
  const int64_t scaled_width = ReducedSide(width, denominator);
  const int64_t scaled_height = ReducedSide(height, denominator);
  if (!FitsPictureBytes(scaled_width, scaled_height, PictureByteLimit())) return nullptr;
  // Toward a size, a JPEG that passes the cap even at its smallest scale (more
  // than two thousand million pixels) is refused rather than made that large.
  if (size_hint > 0 && !FitsPictureBytes(scaled_width, scaled_height, kReducedDecodeByteCap)) return nullptr;
  return DecodeJpegRgba(input, denominator);
}

}  // namespace

bool ProbePictureSize(PictureInput& input, int& width, int& height) {
  switch (FormatOf(input)) {
    case FIF_BMP:
      return ProbeBmpSize(input, width, height);
    case FIF_PNG:
      return ProbePngSize(input, width, height);
    case FIF_JPEG:
      return ProbeJpegSize(input, width, height);
    default:
      return false;
  }
}

bool ProbePictureSize(const uint8_t* data, int64_t size, int& width, int& height) {
  PictureInput input(data, size);
  return ProbePictureSize(input, width, height);
}

PixmapPtr DecodePixmap(PictureInput& input, int size_hint) {
  int width = 0;
  int height = 0;
  if (!ProbePictureSize(input, width, height)) return nullptr;
  if (!FitsPictureSides(width, height)) return nullptr;
  const FREE_IMAGE_FORMAT format = FormatOf(input);
  if (format == FIF_JPEG) return DecodeJpeg(input, width, height, size_hint);
  // A BMP or PNG walks every row it declares, however small it is asked for.
  if (!FitsDeclaredPictureBytes(width, height)) return nullptr;
  if (format == FIF_BMP) return DecodeBmp(input, size_hint);
  return DecodePng(input, size_hint);
}

PixmapPtr DecodePixmap(const uint8_t* data, int64_t size, int size_hint) {
  PictureInput input(data, size);
  return DecodePixmap(input, size_hint);
}

PixmapPtr LoadPixmap(const std::string& address, int size_hint) {
  const auto stream = TStream::OpenRead(address);
  if (!stream) return nullptr;
  return LoadPixmapFromStream(*stream, stream->Remaining(), size_hint);
}

PixmapPtr LoadPixmapFromStream(TStream& stream, int64_t byte_count, int size_hint) {
  if (byte_count <= 0 || byte_count > stream.Remaining()) return nullptr;
  const int64_t start = stream.Pos();
  PictureInput input(stream, start, byte_count);
  PixmapPtr picture = MayDecodePictureFile(input) ? DecodePixmap(input, size_hint) : nullptr;
  stream.Seek(start + byte_count);
  return picture;
}

bool MayDecodePictureFile(const PictureInput& input) {
  const std::vector<uint8_t> signature = input.Head(kPictureSignatureBytes);
  if (!StartsAsPicture(signature.data(), std::ssize(signature))) return false;
  const int64_t length = input.Length();
  if (length <= kPictureFileSlackBytes) return true;
  const std::vector<uint8_t> head = input.Head(kPictureHeadBytes);
  int width = 0;
  int height = 0;
  if (!ProbeDeclaredSize(head.data(), std::ssize(head), width, height)) {
    ReportDecoderMessage("a picture file of " + std::to_string(length) + " bytes declares no size in its first " +
                         std::to_string(head.size()) + " bytes");
    return false;
  }
  return FitsPictureFileBytes(length, width, height);
}

PixmapPtr DecodeUprightPixmap(PictureInput& input, int size_hint) {
  PixmapPtr picture = DecodePixmap(input, size_hint);
  if (!picture || FormatOf(input) != FIF_JPEG) return picture;
  const std::vector<uint8_t> head = input.Head(kPictureHeadBytes);
  return Upright(picture, ExifOrientation(head.data(), std::ssize(head)));
}

PixmapPtr DecodeUprightPixmap(const uint8_t* data, int64_t size, int size_hint) {
  PictureInput input(data, size);
  return DecodeUprightPixmap(input, size_hint);
}
