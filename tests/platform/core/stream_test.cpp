// Streams: typed round trips, the address forms, text-number streams, short reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/embedded_files.h"
#include "platform/core/stream.h"
#include "support/temp_folder.h"

TEST(Stream, EveryTypeRoundTripsLittleEndian) {
  auto s = TStream::FromBytes();
  s->WriteByte(-5);
  s->WriteShort(-12345);
  s->WriteInt(0x12345678);
  s->WriteLong(std::numeric_limits<int64_t>::min());
  s->WriteFloat(-1.5f);
  s->WriteDouble(3.25);
  EXPECT_EQ(s->Size(), 1 + 2 + 4 + 8 + 4 + 8);
  EXPECT_EQ(s->Bytes()[3], 0x78);  // low byte first
  ASSERT_TRUE(s->Seek(0));
  EXPECT_EQ(s->ReadByte(), -5);
  EXPECT_EQ(s->ReadShort(), -12345);
  EXPECT_EQ(s->ReadInt(), 0x12345678);
  EXPECT_EQ(s->ReadLong(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(s->ReadFloat(), -1.5f);
  EXPECT_EQ(s->ReadDouble(), 3.25);
  EXPECT_TRUE(s->Eof());
}

TEST(Stream, ShortReadsAreReportedAndNothingIsInvented) {
  auto s = TStream::FromBytes({1, 2, 3});
  int32_t value = 77;
  EXPECT_FALSE(s->TryReadInt(value));
  char buffer[8];
  EXPECT_TRUE(s->Seek(1));
  EXPECT_EQ(s->Read(buffer, 8), 2);
  EXPECT_FALSE(s->Seek(4));
  EXPECT_FALSE(s->Seek(-1));
  EXPECT_EQ(s->Remaining(), 0);
}

TEST(StreamDeathTest, ReadPastTheEndOfProgramDataIsAProgramError) {
  auto s = TStream::FromBytes({1, 2});
  EXPECT_EXIT(s->ReadInt(), testing::ExitedWithCode(255), "Error reading from stream");
}

TEST(Stream, FileAddressesAndLines) {
  TempFolder folder;
  {
    auto out = TStream::OpenWrite("littleendian::" + (folder / "a.bin"));
    ASSERT_TRUE(out);
    out->WriteInt(42);
    out->WriteLine("line one");
    out->WriteString("last\r\nno end");
  }
  auto in = TStream::OpenRead(folder / "a.bin");
  ASSERT_TRUE(in);
  EXPECT_EQ(in->ReadInt(), 42);
  EXPECT_EQ(in->ReadLine(), "line one");
  EXPECT_EQ(in->ReadLine(), "last");
  EXPECT_EQ(in->ReadLine(), "no end");
  EXPECT_TRUE(in->Eof());
  EXPECT_FALSE(TStream::OpenRead(folder / "missing"));
  EXPECT_FALSE(TStream::OpenRead(folder.path()));  // a folder is no file
  // A new file only: a taken name is neither shared nor truncated.
  EXPECT_FALSE(TStream::CreateNew(folder / "a.bin"));
  EXPECT_EQ(TStream::OpenRead(folder / "a.bin")->Size(), in->Size());
  EXPECT_TRUE(TStream::CreateNew("littleendian::" + (folder / "b.bin")));
}

TEST(Stream, Utf8StreamsKeepNumbersAsLines) {
  TempFolder folder;
  {
    auto out = TStream::OpenWrite("utf8::" + (folder / "shape.txt"));
    ASSERT_TRUE(out);
    out->WriteInt(1);
    out->WriteFloat(0.5f);
    out->WriteFloat(12.0f);
    out->WriteByte('A');
  }
  EXPECT_EQ(folder.ReadFile("shape.txt"), "1\r\n0.500000000\r\n12.0000000\r\nA");
  auto in = TStream::OpenRead("utf8::" + (folder / "shape.txt"));
  EXPECT_EQ(in->ReadInt(), 1);
  EXPECT_EQ(in->ReadFloat(), 0.5f);
  EXPECT_EQ(in->ReadFloat(), 12.0f);
  EXPECT_EQ(in->ReadByte(), 'A');
  int32_t value = 0;
  EXPECT_FALSE(in->TryReadInt(value));
}

// A text stream starts after a UTF-8 byte-order mark; other streams, and a
// file that only begins like one, keep every byte.
TEST(Stream, Utf8StreamsReadPastAByteOrderMark) {
  TempFolder folder;
  const std::string mark = "\xEF\xBB\xBF";
  const std::string half = mark.substr(0, 2);
  const struct {
    std::string address;
    std::string text;
    std::string read;
  } cases[] = {
      {"utf8::", mark + "12\r\n", "12"},
      {"utf8::", half + "12", half + "12"},
      {"utf8::", "12", "12"},
      {"", mark + "12", mark + "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address + c.text);
    folder.WriteFile("text.txt", c.text);
    const auto in = TStream::OpenRead(c.address + (folder / "text.txt"));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadLine(), c.read);
  }
}

TEST(Stream, EmbeddedFilesAreReadOnly) {
  static const uint8_t kData[] = {9, 8, 7};
  RegisterEmbeddedFile("Bin/test.bin", kData, 3);
  auto in = TStream::OpenRead("incbin::Bin/test.bin");
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Size(), 3);
  EXPECT_EQ(in->ReadByte(), 9);
  EXPECT_FALSE(TStream::OpenWrite("incbin::Bin/test.bin"));
  EXPECT_FALSE(TStream::OpenRead("incbin::Bin/none.bin"));
}

TEST(Stream, FileReadsAndWritesInterleaveAndSeeksSkipWithoutReading) {
  TempFolder folder;
  {
    auto out = TStream::OpenWrite(folder / "mixed.bin");
    for (int32_t i = 0; i < 100000; ++i) out->WriteInt(i);  // more than one write block
  }
  auto file = TStream::OpenReadWrite(folder / "mixed.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 400000);
  ASSERT_TRUE(file->Seek(4 * 50000));
  EXPECT_EQ(file->ReadInt(), 50000);
  file->WriteInt(-7);  // overwrites 50001 right after what was read
  ASSERT_TRUE(file->Seek(4 * 50001));
  EXPECT_EQ(file->ReadInt(), -7);
  EXPECT_EQ(file->ReadInt(), 50002);
  ASSERT_TRUE(file->Seek(400000));
  file->WriteInt(100000);  // grows the file
  EXPECT_EQ(file->Size(), 400004);
  ASSERT_TRUE(file->Seek(4));
  EXPECT_EQ(file->ReadInt(), 1);
  file->Close();
  auto again = TStream::OpenRead(folder / "mixed.bin");
  ASSERT_TRUE(again->Seek(4 * 50001));
  EXPECT_EQ(again->ReadInt(), -7);
  ASSERT_TRUE(again->Seek(400000));
  EXPECT_EQ(again->ReadInt(), 100000);

  // A bulk read that starts in what was read ahead and goes on past it.
  ASSERT_TRUE(again->Seek(4));
  EXPECT_EQ(again->ReadInt(), 1);
  std::vector<int32_t> bulk(60000);
  ASSERT_TRUE(again->TryReadBytes(bulk.data(), 4 * static_cast<int64_t>(bulk.size())));
  EXPECT_EQ(bulk.front(), 2);
  EXPECT_EQ(bulk[50001 - 2], -7);
  EXPECT_EQ(bulk.back(), 60001);
  EXPECT_EQ(again->Pos(), 4 * 60002);
  EXPECT_EQ(again->ReadInt(), 60002);
}

// A full disk is the writer's to report: the write error is kept (also past
// Close, which writes the last buffered bytes) and the program carries on.
// A duplicate reads the same bytes at a position of its own, and goes on
// reading once the stream it came from is closed.
TEST(Stream, ADuplicateReadsOnItsOwn) {
  TempFolder folder;
  folder.WriteFile("bytes", "0123456789");
  const std::vector<uint8_t> digits = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  for (const auto& original : {TStream::OpenRead(folder / "bytes"), TStream::FromBytes(digits)}) {
    ASSERT_TRUE(original->Seek(7));
    const auto copy = original->Duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Pos(), 0);
    EXPECT_EQ(copy->Size(), 10);
    ASSERT_TRUE(copy->Seek(2));
    EXPECT_EQ(original->ReadByte(), '7');
    original->Close();
    EXPECT_EQ(copy->ReadByte(), '2');
  }
}

TEST(Stream, AWriteTheDiskRefusesIsKeptForTheWriter) {
  for (const int64_t bytes : {int64_t{4}, int64_t{200000}}) {  // flushed at Close; flushed while writing
    SCOPED_TRACE(bytes);
    const auto full = TStream::OpenWrite("/dev/full");
    ASSERT_TRUE(full);
    const std::vector<uint8_t> block(static_cast<size_t>(bytes), 7);
    full->WriteBytes(block.data(), bytes);
    full->WriteInt(1);
    full->Close();
    EXPECT_EQ(full->WriteError(), ENOSPC);
  }
  TempFolder folder;
  const auto file = TStream::OpenWrite(folder / "fine.bin");
  file->WriteInt(1);
  file->Close();
  EXPECT_EQ(file->WriteError(), 0);
}
