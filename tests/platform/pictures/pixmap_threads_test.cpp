// Loader threads decode, resize and release pictures (PNG and JPEG) at once:
// the pooled pixel buffers and the decoders must hold up without a lock of the
// caller's.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"
#include "support/encoded_bitmap.h"

namespace {

// The picture as a JPEG file, written by FreeImage.
std::vector<uint8_t> EncodeJpeg(const TPixmap& pixmap) {
  FIBITMAP* bitmap = FreeImage_Allocate(pixmap.Width(), pixmap.Height(), 24);
  for (int y = 0; y < pixmap.Height(); ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < pixmap.Width(); ++x) {
      line[x * 3 + FI_RGBA_RED] = pixmap.PixelAt(x, y)[0];
      line[x * 3 + FI_RGBA_GREEN] = pixmap.PixelAt(x, y)[1];
      line[x * 3 + FI_RGBA_BLUE] = pixmap.PixelAt(x, y)[2];
    }
  }
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYSUPERB);
}

TEST(PixmapThreads, ConcurrentDecodesAndResizesShareThePool) {
  const PixmapPtr source = TPixmap::Create(600, 400);
  source->Fill(10, 20, 30, 255);
  const std::vector<std::vector<uint8_t>> files = {EncodePng(*source, 1), EncodeJpeg(*source)};
  ASSERT_FALSE(files[0].empty());
  ASSERT_FALSE(files[1].empty());
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 8; ++i) {
        const std::vector<uint8_t>& file = files[static_cast<size_t>(i % 2)];
        const PixmapPtr decoded = DecodePixmap(file.data(), static_cast<int64_t>(file.size()));
        if (!decoded) continue;
        const PixmapPtr small = decoded->Resized(512, 256)->Halved();
        if (small->Width() == 256 && std::abs(small->PixelAt(3, 3)[2] - 30) <= 2) ++good;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(32, good.load());
}

}  // namespace
