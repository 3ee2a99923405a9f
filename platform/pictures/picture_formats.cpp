// Picture kinds by signature, and format detection by file name through FreeImage.
#include "platform/pictures/picture_formats.h"

#include <FreeImage.h>

#include <cstring>

#include "platform/core/stream.h"

namespace {

constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The file header's tag alone: the info header after it comes in several
// versions (40, 108 or 124 bytes, among others), all of them BMP.
constexpr uint8_t kBmpSignature[] = {'B', 'M'};
static_assert(kPictureSignatureBytes == sizeof(kPngSignature));

template <size_t N>
bool StartsWith(const uint8_t* data, int64_t size, const uint8_t (&signature)[N]) {
  return size >= static_cast<int64_t>(N) && std::memcmp(data, signature, N) == 0;
}

}  // namespace

int ReadablePictureFormat(const uint8_t* data, int64_t size) {
  if (data == nullptr) return FIF_UNKNOWN;
  if (StartsWith(data, size, kJpegSignature)) return FIF_JPEG;
  if (StartsWith(data, size, kPngSignature)) return FIF_PNG;
  if (StartsWith(data, size, kBmpSignature)) return FIF_BMP;
  return FIF_UNKNOWN;
}

bool StartsAsPicture(const uint8_t* data, int64_t size) {
  return ReadablePictureFormat(data, size) != FIF_UNKNOWN;
}

bool IsKnownPictureFileName(const std::string& path) {
  return FreeImage_GetFIFFromFilename(path.c_str()) != FIF_UNKNOWN;
}

bool HasPictureContent(const std::string& path) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return false;
  uint8_t first[kPictureSignatureBytes] = {};
  const int64_t got = stream->Read(first, kPictureSignatureBytes);
  return StartsAsPicture(first, got);
}
