// Loader threads decode, resize and release pictures at once: the pooled pixel
// buffers and the decoder must hold up without a lock of the caller's.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/pixmap.h"

namespace {

TEST(PixmapThreads, ConcurrentDecodesAndResizesShareThePool) {
  const PixmapPtr source = TPixmap::Create(600, 400);
  source->Fill(10, 20, 30, 255);
  const std::vector<uint8_t> png = EncodePng(*source, 1);
  ASSERT_FALSE(png.empty());
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 8; ++i) {
        const PixmapPtr decoded = DecodePixmap(png.data(), static_cast<int64_t>(png.size()));
        if (!decoded) continue;
        const PixmapPtr small = decoded->Resized(512, 256)->Halved();
        if (small->Width() == 256 && small->PixelAt(3, 3)[2] == 30) ++good;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(32, good.load());
}

}  // namespace
