// The allocation behaviour: a big block that is freed and asked for again is
// the same memory, not a fresh mapping that faults in page by page.
#include "platform/core/allocation.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

// A picture-sized block (a 12-megapixel RGBA copy is 48 MiB).
constexpr size_t kBigBlock = size_t{40} * 1024 * 1024;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates the block, writes every page of it and frees it.
void UseBigBlock() {
  auto* block = static_cast<volatile char*>(std::malloc(kBigBlock));
  ASSERT_NE(block, nullptr);
  for (size_t at = 0; at < kBigBlock; at += 4096) block[at] = 1;
  std::free(const_cast<char*>(block));
}

}  // namespace

TEST(Allocation, BigBlockAskedForAgainCostsNoPageFaults) {
#if defined(VISTALOOM_ASAN) || defined(VISTALOOM_TSAN)
  GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#endif
  ConfigureAllocation();
  UseBigBlock();
  const long faults = MinorFaults();
  UseBigBlock();
  // glibc's defaults map such a block afresh each time: 10240 faults.
  EXPECT_LT(MinorFaults() - faults, 100);
  EXPECT_NE(AllocationBehaviour().find("glibc malloc, mmap threshold"), std::string::npos) << AllocationBehaviour();
}
