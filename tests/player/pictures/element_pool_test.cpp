// Pools: finding and making them, refusing names that leave "Pictures/",
// eviction and freeing.
#include "player/pictures/element_pool.h"

#include <gtest/gtest.h>

#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"
#include "support/temp_folder.h"

namespace {

// count noise pictures of 32 x 32 pixels (above the 2 kB a loader passes over)
// in the folder pool "Pictures/" + pool.
void WriteNoisePictures(const TempFolder& folder, const std::string& pool, int count) {
  // An ASSERT inside a void helper only returns from the helper, and the calling test goes on
  // after the failure.
  ASSERT_TRUE(CreateDirectories(folder / ("Pictures/" + pool)));
  // A fixed seed gives the same pictures on every run.
  uint32_t noise = 5;
  for (int i = 0; i < count; ++i) {
    const PixmapPtr picture = TPixmap::Create(32, 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so no overflow can
        // occur. The colour bytes come from the upper 24 bits.
        noise = noise * 1103515245u + 12345u;
        uint8_t* p = picture->PixelAt(x, y);
        p[0] = static_cast<uint8_t>(noise >> 24);
        p[1] = static_cast<uint8_t>(noise >> 16);
        p[2] = static_cast<uint8_t>(noise >> 8);
        // Each picture holds 32 × 32 × 3 noise bytes, which hardly compress, so every PNG stays
        // well above the 2 kB a loader passes over.
        p[3] = 255;
      }
    }
    const auto stream = TStream::OpenWrite(folder / ("Pictures/" + pool + "/" + std::to_string(i) + ".png"));
    ASSERT_TRUE(stream && SavePixmapPng(*picture, *stream, 0));
  }
}

class PoolTest : public ::testing::Test {
 protected:
  // Log level 10 makes the pool messages that tests search for appear on stdout. The pool list and
  // element count are reset so earlier tests cannot change the results.
  void SetUp() override {
    ResetSharedState();
    SetLogLevel(10);
    PoolList.Clear();
    ElementCount = 0;
  }
  void TearDown() override {
    PoolList.Clear();
    ElementCount = 0;
    ResetSharedState();
  }

  // With an elementCount of 0 the elements list stays null, which is how these tests stand for an
  // unbuilt pool. Each pool is appended to the end of PoolList, after those added before it.
  static std::shared_ptr<TElementPool> AddPool(const std::string& name, int32_t retained, int32_t elementCount,
                                               int32_t loadTime = 0, int32_t locked = 0, int32_t background = 0) {
    auto pool = std::make_shared<TElementPool>();
    pool->name = name;
    pool->retained = retained;
    pool->loadTime = loadTime;
    pool->locked = locked;
    pool->background = background;
    if (elementCount > 0) {
      pool->elements = std::make_shared<TList<TElement>>();
      for (int32_t i = 0; i < elementCount; ++i) pool->elements->AddLast(std::make_shared<TElement>());
    }
    PoolList.AddLast(pool);
    return pool;
  }
};

TEST(PoolNames, OnlyPlainFolderNamesAreSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The NUL case is built with an explicit length of 3, because a plain literal would stop at the
  // NUL and leave just "a".
  const std::vector<Case> cases = {
      {"Holiday", true},  {"two words", true}, {"a.b", true},        {"", false},
      {".", false},       {"..", false},       {"../etc", false},    {"a/b", false},
      {"/abs", false},    {"a\\b", false},     {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafePoolName(c.name), c.safe) << c.name;
}

TEST_F(PoolTest, FindOnlyOfAnUnknownNameCreatesNothing) {
  AddPool("known", 1, 2);
  // With the fourth argument 0, an unknown name gives null and adds nothing to the list.
  EXPECT_EQ(GetPool("unknown", -1, 0, 0, nullptr), nullptr);
  EXPECT_EQ(PoolList.Count(), 1);
  // Name and kind must both match.
  EXPECT_EQ(GetPool("known", -1, 1, 0, nullptr), nullptr);
  EXPECT_NE(GetPool("known", -1, 0, 0, nullptr), nullptr);
}

TEST_F(PoolTest, NamesThatLeaveThePicturesFolderAreRefused) {
  TempFolder folder;
  ScopedWorkingFolder working(folder.path());
  folder.WriteFile("secret.txt", "not for the show");
  // Each of these names would reach outside "Pictures/", where secret.txt sits. Every one is
  // refused, and the empty list shows that no pool was made for any of them.
  for (const std::string name : {"..", "../", "../Pictures", "x/../..", "/tmp", "a\\..\\.."}) {
    EXPECT_EQ(GetPool(name, -1, 0, 1, nullptr), nullptr) << name;
  }
  EXPECT_TRUE(PoolList.IsEmpty());
}

TEST_F(PoolTest, AnExistingFolderPoolWithoutElementsIsReturnedUnbuilt) {
  const auto pool = AddPool("folder", 0, 0);
  // A pool found by name is returned as it is, even when creation is allowed, and it is not built.
  EXPECT_EQ(GetPool("folder", -1, 0, 1, nullptr), pool);
  EXPECT_EQ(pool->elements, nullptr);
  EXPECT_EQ(PoolList.Count(), 1);
}

TEST_F(PoolTest, ANewFolderPoolListsTheFolderAndGoesFirst) {
  TempFolder folder;
  ScopedWorkingFolder working(folder.path());
  ASSERT_TRUE(CreateDirectories(folder / "Pictures/Trip"));
  folder.WriteFile("Pictures/Trip/b.txt", "not a picture");
  folder.WriteFile("Pictures/Trip/a.txt", "not a picture");
  AddPool("older", 1, 1);
  testing::internal::CaptureStdout();
  // The files are listed in name order, a.txt before b.txt, although b.txt was written first. Each
  // carries its "Pictures/Trip/" prefix. The new pool is placed ahead of "older", which was added
  // earlier.
  const auto pool = GetPool("Trip", 3, 0, 1, nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(PoolList.First(), pool);
  EXPECT_EQ(pool->files, (std::vector<std::string>{"Pictures/Trip/a.txt", "Pictures/Trip/b.txt"}));
  EXPECT_EQ(pool->quality, 3);
  EXPECT_EQ(pool->retained, 0);
  // Nothing usable: the pool is empty, not an empty list.
  EXPECT_EQ(pool->elements, nullptr);
  EXPECT_NE(log.find("Loading pool: Trip     bg: 0"), std::string::npos) << log;
  EXPECT_NE(log.find("Pool Trip is empty"), std::string::npos) << log;
}

TEST_F(PoolTest, WithoutAnElementCapNothingIsEvicted) {
  // A cap of 0 turns eviction off. Even 100000 elements, no free memory and a request of 2^40
  // bytes evict nothing.
  ElementCap = 0;
  ElementCount = 100000;
  FreeVideoMemory = 0;
  const auto pool = AddPool("a", 0, 3);
  EvictPools(int64_t{1} << 40);
  EXPECT_EQ(PoolList.Count(), 1);
  EXPECT_NE(pool->elements, nullptr);
}

TEST_F(PoolTest, EvictionClearsContentPoolsFreesFolderPoolsAndSparesLockedOnes) {
  ElementCap = 1;
  // No room, and these pools' elements hold no budget bytes that would make
  // some: everything that may go, goes.
  FreeVideoMemory = 0;
  // The retained pool keeps its place in the list and only loses its elements. The folder pool,
  // with retained 0, is taken out of the list. The locked pool is left alone. The unbuilt pool has
  // nothing to clear and stays listed.
  const auto content = AddPool("content", 1, 2, 50);
  const auto folder = AddPool("folder", 0, 2, 10);
  const auto locked = AddPool("locked", 1, 2, 0, 1);
  const auto unbuilt = AddPool("unbuilt", 1, 0);
  testing::internal::CaptureStdout();
  EvictPools(1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(PoolList.Contains(content));
  EXPECT_EQ(content->elements, nullptr);
  EXPECT_FALSE(PoolList.Contains(folder));
  EXPECT_EQ(folder->elements, nullptr);
  EXPECT_NE(locked->elements, nullptr);
  EXPECT_TRUE(PoolList.Contains(locked));
  EXPECT_TRUE(PoolList.Contains(unbuilt));
  EXPECT_NE(log.find("Freeing pool: folder     bg: 0"), std::string::npos) << log;
}

// The budget is 8 MiB with 1 MiB free. A request for 1 MiB fits, so nothing goes. A request for 2
// MiB lacks 1 MiB, so only "quick" (load time 10 against 50) is cleared, freeing its 2 MiB and
// leaving 3 MiB free. A request for 5 MiB lacks 2 MiB, so "slow" goes too, leaving 5 MiB free.
TEST_F(PoolTest, PoolsAreEvictedOnlyForTheBytesTheBudgetLacks) {
  ElementCap = 1000;
  TargetVideoMemory = 8 << 20;
  FreeVideoMemory = 1 << 20;
  // Two unlocked pools whose pictures hold 2 MiB of the budget each.
  const auto quick = AddPool("quick", 1, 2, 10);
  const auto slow = AddPool("slow", 1, 2, 50);
  for (const auto& pool : {quick, slow}) {
    for (const auto& element : *pool->elements) element->chargedVideoMemory = 1 << 20;
  }
  testing::internal::CaptureStdout();
  EvictPools(1 << 20);  // fits
  EXPECT_NE(quick->elements, nullptr);
  EvictPools(2 << 20);  // the pool quickest to rebuild is enough
  EXPECT_EQ(quick->elements, nullptr);
  EXPECT_NE(slow->elements, nullptr);
  EXPECT_EQ(FreeVideoMemory.load(), 3 << 20);
  EvictPools(5 << 20);
  // The captured log is only discarded here, so the eviction messages stay out of the test output.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(slow->elements, nullptr);
  EXPECT_EQ(FreeVideoMemory.load(), 5 << 20);
  EXPECT_TRUE(PoolList.Contains(quick) && PoolList.Contains(slow));
}

TEST_F(PoolTest, APoolWithMoreFilesThanTheCapEvictsNothingWhileTheBudgetHasRoom) {
  TempFolder folder;
  ScopedWorkingFolder working(folder.path());
  // Forty files exceed the cap of 30, but 118 of the 128 MiB budget are free. Building "Big"
  // therefore leaves the background pool "Sky" built.
  WriteNoisePictures(folder, "Big", 40);
  // Another set's background pool, a little of a 128 MiB budget.
  ElementCap = 30;
  TargetVideoMemory = 128 << 20;
  FreeVideoMemory = 118 << 20;
  const auto sky = AddPool("Sky", 1, 2, 0, 0, 1);
  // Matches the two elements AddPool gave "Sky".
  ElementCount = 2;
  testing::internal::CaptureStdout();
  const auto big = GetPool("Big", -1, 0, 1, nullptr);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(big && big->elements);
  EXPECT_EQ(big->elements->Count(), 40);
  EXPECT_NE(sky->elements, nullptr);
  big->Free();
}

TEST_F(PoolTest, FreeingAllPoolsUnlocksAndEmptiesTheList) {
  const auto locked = AddPool("locked", 1, 2, 0, 1);
  AddPool("other", 0, 1);
  testing::internal::CaptureStdout();
  // Locked pools are freed as well. Their lock is cleared, and each one is marked in the log.
  FreeAllPools();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(PoolList.IsEmpty());
  EXPECT_EQ(locked->locked, 0);
  EXPECT_EQ(locked->elements, nullptr);
  EXPECT_NE(log.find(" - Freeing LOCKED POOL!"), std::string::npos) << log;
}

TEST_F(PoolTest, ProcessorCountCanBePinned) {
  EXPECT_GE(ProcessorCount(), 1);
  SetProcessorCountOverride(1);
  EXPECT_EQ(ProcessorCount(), 1);
  // An override of 0 hands the count back to the detected processor number, so later tests are not
  // pinned to one.
  SetProcessorCountOverride(0);
}

}  // namespace
