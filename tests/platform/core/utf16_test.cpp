// UTF-16 conversions for the strings that files store.
#include <gtest/gtest.h>

#include "platform/core/stream.h"
#include "platform/core/utf16.h"

// The string holds a NUL, the pair D83D DE00 for U+1F600, and the lone surrogates D800 and DC00,
// which must come back unchanged. 'A', NUL and the two bytes of U+00E9 take four bytes, so the
// four-byte emoji starts at byte 4.
TEST(Utf16, RoundTripsNulNonBmpAndUnpairedSurrogates) {
  const std::u16string units = {u'A', u'\0', 0x00E9, 0xD83D, 0xDE00, 0xD800, u'z', 0xDC00};
  const std::string utf8 = Utf16ToUtf8(units);
  EXPECT_EQ(utf8.substr(0, 2), std::string("A\0", 2));
  EXPECT_EQ(utf8.substr(4, 4), "\xF0\x9F\x98\x80");  // U+1F600 as one four-byte sequence
  EXPECT_EQ(Utf8ToUtf16(utf8), units);
}

TEST(Utf16, BrokenUtf8BecomesReplacementCharacters) {
  // A three-byte sequence cut after two bytes gives one replacement character, not two.
  EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), (std::u16string{u'a', 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf16("\xFF"), std::u16string{0xFFFD});
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), std::u16string{0xFFFD});  // overlong
}

TEST(Utf16, CountedStringsCheckTheirCount) {
  auto s = TStream::FromBytes();
  WriteCountedUtf16(*s, std::string("Ri\0ng", 5));
  // The count is the number of UTF-16 units, so five characters take a 4-byte count plus 10 bytes.
  EXPECT_EQ(s->Size(), 4 + 10);
  s->Seek(0);
  std::string text;
  ASSERT_TRUE(TryReadCountedUtf16(*s, text));
  EXPECT_EQ(text, std::string("Ri\0ng", 5));

  // The counts are negative, larger than the one unit that follows, and far past the stream's end.
  // Each must be refused.
  for (const int32_t bad_count : {-1, 3, 0x7FFFFFFF}) {
    auto t = TStream::FromBytes();
    t->WriteInt(bad_count);
    t->WriteShort(65);
    t->Seek(0);
    EXPECT_FALSE(TryReadCountedUtf16(*t, text)) << bad_count;
  }
}

TEST(Utf8Cut, LeadingCodePointsNeverEndInsideOne) {
  // The bytes are a(1), é(2), 漢(3), 😀(4) and z(1). The expected cut points are therefore 1, 3, 6,
  // 10 and 11, and any larger count gives the whole text.
  const std::string text = "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80z";  // a é 漢 😀 z
  const struct {
    size_t count;
    size_t bytes;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}, {99, 11}};
  for (const auto& c : cases) EXPECT_EQ(LeadingCodePoints(text, c.count), text.substr(0, c.bytes)) << c.count;
  EXPECT_EQ(LeadingCodePoints("", 3), "");
}
