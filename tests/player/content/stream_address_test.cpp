// The "stream::" address form: written, recognised and read back.
#include "player/content/stream_address.h"

#include <gtest/gtest.h>

namespace {

TEST(StreamAddress, ReadsBackTheOffsetItWrote) {
  // The written form is the prefix followed by the decimal offset, with nothing between them.
  EXPECT_EQ(StreamAddress(40), "stream::40");
  // Zero, a small offset and the largest int32 each make the round trip: the address is recognised
  // and gives back the same offset.
  for (const int64_t offset : {int64_t{0}, int64_t{8}, int64_t{2147483647}}) {
    const std::string address = StreamAddress(offset);
    EXPECT_TRUE(IsStreamAddress(address)) << address;
    EXPECT_EQ(StreamAddressOffset(address), offset) << address;
  }
}

TEST(StreamAddress, OtherAddressesAreNoStreamAddresses) {
  // Only the exact, case-sensitive prefix at the very start counts, so a short prefix, a capital
  // S, another scheme or the prefix inside a path are all refused.
  for (const char* address : {"", "stream:", "Stream::8", "incbin::Bin/Exit.png", "Pictures/stream::8.jpg"}) {
    EXPECT_FALSE(IsStreamAddress(address)) << address;
  }
  // An empty tail, a non-number or a plain path each read as offset 0 rather than failing.
  EXPECT_EQ(StreamAddressOffset("stream::"), 0);
  EXPECT_EQ(StreamAddressOffset("stream::x"), 0);
  EXPECT_EQ(StreamAddressOffset("Pictures/a.jpg"), 0);
}

}  // namespace
