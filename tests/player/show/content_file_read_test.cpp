// Reading the content file from fixtures written byte by byte: the three file
// versions, the record rules, and damaged files (cut anywhere, absurd counts),
// which must give Null and never a crash.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <map>

#include "platform/core/stream.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/stream_address.h"
#include "player/content/wrapper_header.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/show/int_list_support.h"
#include "support/process_counters.h"
#include "support/temp_folder.h"

namespace {

using std::string_literals::operator""s;

// One fixture show: the bytes of the file, plus the offsets of the words and pictures that the
// tests later patch or compare against.
struct Fixture {
  FixtureBytes bytes;
  std::map<std::string, int32_t> at;  // named positions of interesting words
  // MakeShow also writes these same offsets as the write positions of the element data records, so
  // each data record points at its own picture.
  std::vector<int32_t> pictures;      // offsets of the pool pictures, file order
};

// Writes a custom shape record of version 1, named Ring, with one vertex and an icon length of 0,
// so no icon bytes follow. It records the offsets of the version, vertex count and icon length
// words so that tests can overwrite them later.
void AppendShapeRecord(Fixture& f) {
  f.at["shape version"] = f.bytes.Pos();
  f.bytes.Int(1).Str("Ring").Float(4.0f).Float(0.5f);
  f.at["vertex count"] = f.bytes.Pos();
  f.bytes.Int(1);
  // The single vertex takes six floats, 0 through 5.
  for (int i = 0; i < 6; ++i) f.bytes.Float(static_cast<float>(i));
  f.at["shape icon"] = f.bytes.Pos();
  f.bytes.Int(0);
}

// A small show: a tool set and one set, pools "p1" (2 pictures) and "p2" (1),
// element data for every picture, in file order, in versions 2 and 3.
Fixture MakeShow(int32_t version) {
  Fixture f;
  // The version word comes first; what follows depends on it.
  f.bytes.Int(version);
  // Only versions 1 and 2 carry the allowed-shape list: a count of 3, then 1, 5 and 9, which the
  // read test expects back for those versions.
  if (version < 3) {
    f.at["allowed count"] = f.bytes.Pos();
    f.bytes.Int(3).Int(1).Int(5).Int(9);
  }
  f.at["title"] = f.bytes.Pos();
  // Six header strings. The read test checks the first (title), the fourth (URL) and the last
  // (description).
  f.bytes.Str("Title").Str("Author").Str("2026").Str("http://example.org").Str("a@b.c").Str("About");
  // Only version 3 has the custom shape block: a count, then the records.
  if (version == 3) {
    f.at["shape count"] = f.bytes.Pos();
    f.bytes.Int(1);
    AppendShapeRecord(f);
  }
  f.at["set count"] = f.bytes.Pos();
  // The count of 2 includes the tool set, which the reader keeps in ToolSet rather than in
  // SetList.
  f.bytes.Int(2);
  AppendSet(f.bytes, MakeSet([&](FixtureSet& s) {
              s.toolSet = 1;
              s.name = "Tools";
              s.backgrounds = "p2";
            }));
  // The last word that AppendSet writes is the set's icon length, which is why this offset is 4
  // bytes before the end.
  f.at["set icon"] = f.bytes.Pos() - 4;
  AppendSet(f.bytes, MakeSet([&](FixtureSet& s) {
              s.name = "Alpha";
              s.pictures = "p1";
              // The s suffix keeps the embedded NUL. Lists are NUL-separated numbers, so this is
              // the list 1, 9.
              s.shapes =
                  "1\0"s
                  "9";
              s.times =
                  "3000\0"s
                  "4000";
              s.nextSet = "Alpha";
            }));
  f.at["pool count"] = f.bytes.Pos();
  f.bytes.Int(2);
  // Three pictures of different sizes (4×2, 3×3, 2×5), so a test can tell which one was decoded.
  const std::vector<std::vector<uint8_t>> pictures = {TinyPng(4, 2, 255, 0, 0), TinyPng(3, 3, 0, 255, 0),
                                                      TinyPng(2, 5, 0, 0, 255)};
  // Pool p1: a leading 1, its name, a background flag of 0, then its picture count. The flag is 1
  // for p2, which the read test checks.
  f.bytes.Int(1).Str("p1").Int(0);
  f.at["picture count"] = f.bytes.Pos();
  f.bytes.Int(2);
  for (int i = 0; i < 2; ++i) {
    f.pictures.push_back(f.bytes.Pos());
    f.bytes.Image(pictures[i]);
  }
  // Pool p2 is the background pool, with one picture.
  f.bytes.Int(1).Str("p2").Int(1).Int(1);
  f.pictures.push_back(f.bytes.Pos());
  // An image record starts with a version word, which is why its length word sits 4 bytes in.
  f.at["image length"] = f.bytes.Pos() + 4;
  f.bytes.Image(pictures[2]);
  // Version 1 ends after the pools, so it has no element data.
  if (version == 1) return f;
  f.at["data count"] = f.bytes.Pos();
  f.bytes.Int(3);
  for (size_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // Each data record is of version 3: the picture's offset as write position, then name, link,
    // link title and detail text.
    f.bytes.Int(3).Int(f.pictures[i]).Str("name" + n).Str("http://link" + n).Str("Link " + n).Str("Text " + n);
  }
  return f;
}

// Writes the bytes to show.qlw in the folder and loads it. Every call uses the same name, so each
// call replaces the file of the previous one.
std::shared_ptr<TWrapperHeader> LoadBytes(const TempFolder& folder, const std::vector<uint8_t>& bytes) {
  FixtureBytes file;
  file.data = bytes;
  file.Save(folder / "show.qlw");
  return LoadWrapper(folder / "show.qlw");
}

TEST(ContentFileRead, EachVersionFillsTheModel) {
  for (const int32_t version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    // A new model per iteration, so the lists that one version fills don't add up with the next.
    ScopedContentModel model;
    TempFolder folder;
    const Fixture f = MakeShow(version);
    const auto header = LoadBytes(folder, f.bytes.data);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->title, "Title");
    EXPECT_EQ(header->URL, "http://example.org");
    EXPECT_EQ(header->description, "About");
    EXPECT_EQ(header->file, folder / "show.qlw");
    // Versions 1 and 2 carry the list 1, 5, 9; version 3 carries none.
    EXPECT_EQ(header->allowedShapes, version < 3 ? std::vector<int32_t>({1, 5, 9}) : std::vector<int32_t>{});
    EXPECT_EQ(CustomShapes.Count(), version == 3 ? 1 : 0);

    EXPECT_EQ(ToolSet->name, "Tools");
    EXPECT_EQ(ToolSet->backgroundPath, "p2");
    // Only one of the two set records lands in SetList; the other is the tool set.
    ASSERT_EQ(SetList.Count(), 1);
    const auto set = SetList.First();
    EXPECT_EQ(set->name, "Alpha");
    EXPECT_EQ(IntValues(set->shapesQue), std::vector<int32_t>({1, 9}));
    EXPECT_EQ(IntValues(set->timesQue), std::vector<int32_t>({3000, 4000}));

    // Pools come out in the reverse of file order, their pictures as addresses.
    ASSERT_EQ(PoolList.Count(), 2);
    const auto p2 = PoolList.First();
    const auto p1 = PoolList.Last();
    EXPECT_EQ(p1->name, "p1");
    EXPECT_EQ(p2->name, "p2");
    EXPECT_EQ(p2->background, 1);
    EXPECT_EQ(p1->retained, 1);
    // The pictures are not decoded on reading; each one is kept as the stream address of its
    // record's offset.
    EXPECT_EQ(p1->files, std::vector<std::string>({StreamAddress(f.pictures[0]), StreamAddress(f.pictures[1])}));
    EXPECT_EQ(p1->sourceStream, ContentStream);

    // Version 1 has no element data block, so its list stays empty.
    ASSERT_EQ(ElementDataList.Count(), version == 1 ? 0 : 3);
    if (version > 1) {
      EXPECT_EQ(ElementDataList.Last()->writePosition, f.pictures[2]);
      EXPECT_EQ(ElementDataList.Last()->detailText, "Text 2");
    }
    // The content stream stays open on the loaded file, so pictures can be read from it later.
    EXPECT_TRUE(ContentStream);
    EXPECT_EQ(ContentStreamPath(), folder / "show.qlw");

    // p2's only picture is the 2×5 one, decoded from the stream only now.
    const TDecodedPicture picture = LoadStreamPicture(p2->files[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(FreeImage_GetWidth(picture.get()), 2u);
    EXPECT_EQ(FreeImage_GetHeight(picture.get()), 5u);
  }
}

// A follow-up name that matches no set of the file, or an empty one, is left
// out when the file is read, with a log line: a hand-over that picked it would
// have nothing to show (the tool set's would end the program).
TEST(ContentFileRead, FollowUpNamesThatMatchNoSetAreLeftOut) {
  ScopedContentModel model;
  TempFolder folder;
  FixtureBytes bytes;
  // A version 2 header with an empty allowed-shape list and six empty strings, then 3 sets.
  bytes.Int(2).Int(0);
  for (int i = 0; i < 6; ++i) bytes.Str("");
  bytes.Int(3);
  AppendSet(bytes, MakeSet([](FixtureSet& s) {
              s.toolSet = 1;
              s.name = "Tools";
              // "Nope" and the empty name match no set; Alpha and Beta do and must be kept, in
              // order.
              s.nextSet =
                  "Nope\0"s
                  "\0"s
                  "Alpha\0"s
                  "Beta";
            }));
  AppendSet(bytes, MakeSet([](FixtureSet& s) {
              s.name = "Alpha";
              s.nextSet =
                  "Ghost\0"s
                  "Beta";
            }));
  AppendSet(bytes, MakeSet([](FixtureSet& s) {
              s.name = "Beta";
              s.nextSet = "Alpha";
            }));
  // A pool count of 0 and a data count of 0 end the file.
  bytes.Int(0).Int(0);
  // Log level 10 makes the loader's log lines reach stdout, where they are captured.
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(LoadBytes(folder, bytes.data));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ToolSet->nextSet,
            "Alpha\0"s
            "Beta");
  EXPECT_EQ(FindSet("Alpha")->nextSet, "Beta");
  EXPECT_EQ(FindSet("Beta")->nextSet, "Alpha");
  // The count of 2 covers both "Nope" and the empty name; the line quotes only the first one left
  // out.
  EXPECT_NE(log.find("Set \"Tools\" names 2 follow-up set(s) the show does not have, left out (the first: \"Nope\")"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Set \"Alpha\" names 1 follow-up set(s)"), std::string::npos) << log;
  // All of Beta's follow-up names match, so no line about Beta is expected.
  EXPECT_EQ(log.find("Set \"Beta\" names"), std::string::npos) << log;
}

// Loading the same file twice into one model must give 3 records, not 6.
TEST(ContentFileRead, ReloadStartsAFreshElementDataList) {
  ScopedContentModel model;
  TempFolder folder;
  const Fixture f = MakeShow(2);
  ASSERT_TRUE(LoadBytes(folder, f.bytes.data));
  ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
  EXPECT_EQ(ElementDataList.Count(), 3);
}

// A show of count custom shapes and count sets (and a tool set), each with
// the same icon, saved at path.
void SaveShowOfIcons(const std::string& path, int32_t count, const std::vector<uint8_t>& icon) {
  // A version 3 header. Each shape has no vertices (count 0) and then an icon given as a length
  // word followed by the raw PNG bytes.
  FixtureBytes bytes;
  bytes.Int(3).Str("Icons").Str("").Str("").Str("").Str("").Str("");
  bytes.Int(count);
  for (int32_t i = 0; i < count; ++i) {
    bytes.Int(1).Str("Shape").Float(4.0f).Float(0.0f).Int(0).Int(static_cast<int32_t>(icon.size())).Raw(icon);
  }
  // One more set for the tool set, which has no icon.
  bytes.Int(count + 1);
  AppendSet(bytes, MakeSet([](FixtureSet& s) { s.toolSet = 1; }));
  for (int32_t i = 0; i < count; ++i) {
    AppendSet(bytes, MakeSet([&](FixtureSet& s) {
                s.name = "S" + std::to_string(i);
                s.icon = icon;
              }));
  }
  // No pools and no element data.
  bytes.Int(0).Int(0);
  bytes.Save(path);
}

// What the heap holds now.
int64_t HeapBytes() {
  // In glibc's mallinfo2, uordblks counts the bytes in use in the arena and hblkhd counts the
  // bytes in mmapped blocks, so large blocks are counted too. The sum is read before and after the
  // load, and only the difference is used.
  return static_cast<int64_t>(mallinfo2().uordblks + mallinfo2().hblkhd);
}

// A show may bring thousands of sets and custom shapes with icons; the reader
// keeps each icon as its file's bytes, a few hundred of them, not the quarter
// megabyte its pixels take, which are decoded only when the icon is drawn.
TEST(ContentFileRead, IconsStayInTheirFilesUntilDrawn) {
  // The worked number: 400 icons of 256×256 pixels at 4 bytes each come to 104,857,600 bytes
  // decoded, against a limit of 8 << 20 = 8,388,608.
  constexpr int32_t kEach = 200;
  ScopedContentModel model;
  TempFolder folder;
  const std::vector<uint8_t> icon = TinyPng(256, 256, 10, 120, 200);
  SaveShowOfIcons(folder / "show.qlw", kEach, icon);

  const int64_t before = HeapBytes();
  ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
  const int64_t grown = HeapBytes() - before;
  EXPECT_LT(grown, 8 << 20) << grown / 1024 << " kB";  // decoded, the icons take 100 MB

  ASSERT_EQ(CustomShapes.Count(), kEach);
  ASSERT_EQ(SetList.Count(), kEach);
  // Both kinds of icon know their size without being decoded. Pixmap() decodes them, and channel 2
  // must read back the last shade passed to TinyPng, 200.
  for (const IconPicture* read : {&CustomShapes.Last()->icon, &SetList.Last()->setIconPixmap}) {
    EXPECT_EQ(read->Width(), 256);
    EXPECT_EQ(read->Height(), 256);
    const auto picture = read->Pixmap();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 256);
    EXPECT_EQ(picture->PixelAt(100, 100)[2], 200);
  }
}

// A picture of noise, which PNG cannot shrink: its file is about as large as
// its pixels.
std::vector<uint8_t> NoisyPng(int side) {
  const PixmapPtr picture = TPixmap::Create(side, side);
  // A fixed seed gives the same noise on every run.
  uint32_t noise = 7;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // A linear congruential step. The unsigned arithmetic wraps modulo 2^32, which is defined
      // behaviour.
      noise = noise * 1103515245u + 12345u;
      uint8_t* pixel = picture->PixelAt(x, y);
      // Each of the four channels takes one byte of the 32-bit state.
      for (int c = 0; c < 4; ++c) pixel[c] = static_cast<uint8_t>(noise >> (8 * c));
    }
  }
  return EncodePng(*picture, 1);
}

// Neither a set's icon nor a custom shape's keeps its bytes once read: both
// are read again from the file when drawn.
TEST(ContentFileRead, IconsKeepNoBytesUntilTheyAreDrawn) {
  constexpr int32_t kEach = 40;
  ScopedContentModel model;
  TempFolder folder;
  const std::vector<uint8_t> icon = NoisyPng(512);
  // If PNG had managed to shrink the noise, the heap bound below would prove nothing, so the size
  // is checked first.
  ASSERT_GT(icon.size(), 800u << 10);
  SaveShowOfIcons(folder / "show.qlw", kEach, icon);

  const int64_t before = HeapBytes();
  ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
  const int64_t grown = HeapBytes() - before;
  // The worked number: 80 icons of over 800 KiB each come to more than 62.5 MiB, against the 8 MiB
  // limit.
  EXPECT_LT(grown, 8 << 20) << grown / 1024 << " kB";  // their files take over 60 MB

  ASSERT_EQ(CustomShapes.Count(), kEach);
  ASSERT_EQ(SetList.Count(), kEach);
  for (const IconPicture* read : {&CustomShapes.Last()->icon, &SetList.Last()->setIconPixmap}) {
    EXPECT_EQ(read->Width(), 512);
    const auto picture = read->Pixmap();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 512);
  }
}

// An icon whose length is a gigabyte (a PNG header, then zeros: a hole in the
// file) is no icon, and its bytes are never read; what follows it is.
TEST(ContentFileRead, AnIconLongerThanAnyIconIsLeftUnread) {
  constexpr int32_t kGigabyte = 1 << 30;
  const std::vector<uint8_t> png = TinyPng(16, 16, 1, 2, 3);
  // The first 33 bytes of a PNG are its 8-byte signature and the whole IHDR chunk (4 length + 4
  // type + 13 data + 4 CRC), so the head still gives a width and a height.
  const std::vector<uint8_t> png_head(png.begin(), png.begin() + 33);
  for (const bool shape_icon : {false, true}) {
    SCOPED_TRACE(shape_icon ? "a custom shape's icon" : "a set's icon");
    ScopedContentModel model;
    TempFolder folder;
    FixtureBytes head;
    FixtureBytes tail;
    head.Int(3).Str("Icons").Str("").Str("").Str("").Str("").Str("");
    if (shape_icon) {
      // Two shapes. The first, Big, claims a gigabyte icon of which only the 33-byte head is
      // written. The second, After, has no icon and goes into the tail, which is written after the
      // gap.
      head.Int(2).Int(1).Str("Big").Float(4.0f).Float(0.0f).Int(0).Int(kGigabyte).Raw(png_head);
      tail.Int(1).Str("After").Float(4.0f).Float(0.0f).Int(0).Int(0);
      tail.Int(3);
      AppendSet(tail, MakeSet([](FixtureSet& s) { s.toolSet = 1; }));
      AppendSet(tail, MakeSet([](FixtureSet& s) { s.name = "Big"; }));
    } else {
      // No shapes and three sets. The last set, Big, gets the gigabyte icon in place of the icon
      // length of 0 that AppendSet wrote last.
      head.Int(0).Int(3);
      AppendSet(head, MakeSet([](FixtureSet& s) { s.toolSet = 1; }));
      AppendSet(head, MakeSet([](FixtureSet& s) { s.name = "Big"; }));
      head.data.resize(head.data.size() - 4);  // its icon length follows
      head.Int(kGigabyte).Raw(png_head);
    }
    // In both cases, the set After comes after the gap.
    AppendSet(tail, MakeSet([](FixtureSet& s) { s.name = "After"; }));
    tail.Int(0).Int(0);
    {
      std::ofstream file(folder / "show.qlw", std::ios::binary);
      file.write(reinterpret_cast<const char*>(head.data.data()), static_cast<std::streamsize>(head.data.size()));
      // The icon's bytes start 33 bytes before the end of the head, so the next record begins at
      // head size − 33 + 2^30. Seeking there leaves a gap that reads as zeros.
      file.seekp(static_cast<std::streamoff>(head.data.size()) - 33 + kGigabyte);
      file.write(reinterpret_cast<const char*>(tail.data.data()), static_cast<std::streamsize>(tail.data.size()));
    }

    const int64_t before = HeapBytes();
    const int64_t read_before = BytesReadSoFar();
    ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
    // Less than 1 MiB of heap and less than 8 MiB read show that the reader skipped the gigabyte
    // instead of reading it.
    EXPECT_LT(HeapBytes() - before, 1 << 20);
    EXPECT_LT(BytesReadSoFar() - read_before, 8 << 20);
    ASSERT_TRUE(FindSet("Big"));
    EXPECT_TRUE(FindSet("After"));
    if (shape_icon) {
      ASSERT_EQ(CustomShapes.Count(), 2);
      // Big keeps no icon, yet the shape after it is read.
      EXPECT_FALSE(CustomShapes.First()->icon);
      EXPECT_EQ(CustomShapes.Last()->name, "After");
    } else {
      EXPECT_FALSE(FindSet("Big")->setIconPixmap);
    }
  }
}

TEST(ContentFileRead, SetListsFollowTheirRules) {
  struct Case {
    std::string shapes;
    std::string times;
    int32_t viewDuration;
    std::vector<int32_t> shapesQue;
    bool hasTimes;
    std::vector<int32_t> timesQue;
  };
  // Case 1: 0 and "x" are dropped from the shapes; empty times give no timesQue. Case 2: a times
  // list of only "0" gives a timesQue that exists but is empty. Case 3: the 0 between 10 and 20 is
  // dropped.
  const std::vector<Case> cases = {
      {"1\0"s
       "0\0"s
       "x\0"s
       "5",
       "",
       5000,
       {1, 5},
       false,
       {}},
      {"2", "0", 5000, {2}, true, {}},
      {"7\0"s
       "12",
       "10\0"s
       "0\0"s
       "20",
       5000,
       {7, 12},
       true,
       {10, 20}},
      // A negative shape with no view duration must not index the shape table.
      {"-3\0"s
       "-2147483648\0"s
       "1",
       "",
       0,
       {-3, INT32_MIN, 1},
       false,
       {}},
      {"", "", 0, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shapes + "|" + c.times);
    ScopedContentModel model;
    FixtureBytes bytes;
    AppendSet(bytes, MakeSet([&](FixtureSet& s) {
                s.name = "S";
                s.shapes = c.shapes;
                s.times = c.times;
                s.viewDuration = c.viewDuration;
              }));
    // One set record is read straight from memory, without a file header; ReadSetRecord returns 1
    // when it succeeds.
    const auto stream = TStream::FromBytes(bytes.data);
    ASSERT_EQ(ReadSetRecord(stream), 1);
    const auto set = SetList.First();
    ASSERT_TRUE(set);
    EXPECT_EQ(IntValues(set->shapesQue), c.shapesQue);
    EXPECT_EQ(set->timesQue != nullptr, c.hasTimes);
    if (c.hasTimes) {
      EXPECT_EQ(IntValues(set->timesQue), c.timesQue);
    }
  }
}

TEST(ContentFileRead, TimedShapeWithoutDurationIsWarnedAbout) {
  ScopedContentModel model;
  FixtureBytes bytes;
  AppendSet(bytes, MakeSet([&](FixtureSet& s) {
              s.name = "Still";
              s.shapes =
                  "9\0"s
                  "13";
              // A view duration of 0 means infinite time, which the warning below is about.
              s.viewDuration = 0;
            }));
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  ASSERT_EQ(ReadSetRecord(TStream::FromBytes(bytes.data)), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Warning: set \"Still\" uses timed shape Corner Cube -\x10 Front with infinite time"),
            std::string::npos);
  // Only one of the two shapes is warned about; the log must not name the track shape.
  EXPECT_EQ(out.find("Spiral - Track"), std::string::npos);  // a track shape ends by itself
}

TEST(ContentFileRead, ElementDataOfEveryVersion) {
  const auto wav = std::vector<uint8_t>{'R', 'I', 'F', 'F'};
  struct Case {
    int32_t version;
    FixtureBytes body;
    std::string name, detail, video, sub, audio;  // audio/sub: "@n" = address of byte n of the record
  };
  std::vector<Case> cases;
  cases.push_back({1, FixtureBytes().Int(1).Int(77).Str("u").Str("t"), "", "", "", "", ""});
  cases.push_back({2, FixtureBytes().Int(2).Int(77).Str("n").Str("u").Str("t"), "n", "", "", "", ""});
  cases.push_back({3, FixtureBytes().Int(3).Int(77).Str("n").Str("u").Str("t").Str("d"), "n", "d", "", "", ""});
  // Version 4 with the 0 placeholder for the sub-picture reads the audio after it.
  cases.push_back({4, FixtureBytes().Int(4).Int(77).Str("n").Str("u").Str("t").Str("d").Int(0).Audio(1, wav), "n", "d",
                   "", "", "@36"});
  cases.push_back({5,
                   FixtureBytes()
                       .Int(5)
                       .Int(77)
                       .Str("n")
                       .Str("u")
                       .Str("t")
                       .Str("d")
                       .Str("yt")
                       .Str("vf")
                       .Image(TinyPng(1, 1, 1, 2, 3))
                       .Int(0),
                   "n", "d", "yt", "@48", ""});
  for (Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A sentinel after the record. Reading it back shows that the reader took exactly the record's
    // bytes.
    c.body.Int(12345);  // what follows the record must stay unread
    const auto stream = TStream::FromBytes(c.body.data);
    const auto element = TElement::ReadDataFromStream(*stream);
    ASSERT_TRUE(element);
    // "@n" becomes the stream address of byte n; an empty text stays empty.
    const auto address = [](const std::string& at) { return at.empty() ? "" : StreamAddress(std::stoi(at.substr(1))); };
    EXPECT_EQ(element->writePosition, 77);
    EXPECT_EQ(element->name, c.name);
    EXPECT_EQ(element->urlAddress, "u");
    EXPECT_EQ(element->urlTitle, "t");
    EXPECT_EQ(element->detailText, c.detail);
    EXPECT_EQ(element->youTubeURL, c.video);
    EXPECT_EQ(element->subImageFile, address(c.sub));
    EXPECT_EQ(element->audioFile, address(c.audio));
    int32_t next = 0;
    ASSERT_TRUE(stream->TryReadInt(next));
    EXPECT_EQ(next, 12345);
  }
  // Versions outside 1 to 5 give null.
  for (const int32_t version : {0, 6, -1}) {
    EXPECT_FALSE(TElement::ReadDataFromStream(*TStream::FromBytes(FixtureBytes().Int(version).Int(1).data)));
  }
}

TEST(ContentFileRead, ImageRecordsAtAnyOffset) {
  FixtureBytes bytes;
  // A leading word, so that the first record is not at offset 0, which means the current position.
  bytes.Int(3);
  const int32_t first = bytes.Pos();
  bytes.Image(TinyPng(6, 1, 9, 9, 9));
  const int32_t second = bytes.Pos();
  bytes.Image(TinyPng(1, 7, 9, 9, 9));
  const int32_t junk = bytes.Pos();
  bytes.Image({1, 2, 3, 4, 5});
  const int32_t cut = bytes.Pos();
  // A version 1 record that claims 1000 bytes but has only 4.
  bytes.Int(1).Int(1000).Int(0);  // runs past the end
  const auto stream = TStream::FromBytes(bytes.data);

  const auto width = [](const TDecodedPicture& p) { return p ? static_cast<int>(FreeImage_GetWidth(p.get())) : -1; };
  // A positive offset seeks there first: the second picture is 1 pixel wide.
  EXPECT_EQ(width(ReadImageRecord(*stream, second)), 1);
  // Offsets of 0 or less read at the current position: here, after the record.
  EXPECT_EQ(width(ReadImageRecord(*stream, 0)), -1);
  stream->Seek(first);
  EXPECT_EQ(width(ReadImageRecord(*stream, 0)), 6);
  // A successful read leaves the stream just after its record.
  EXPECT_EQ(stream->Pos(), second);
  stream->Seek(first);
  EXPECT_EQ(width(ReadImageRecord(*stream, -5)), 6);
  // These offsets fail: the junk record, the cut record, a point inside the cut record, the end,
  // past the end, 2^40 (beyond any int32 offset), and 2 (inside the leading word).
  for (const int64_t bad : {int64_t{junk}, int64_t{cut}, int64_t{cut + 4}, stream->Size(), stream->Size() + 1,
                            int64_t{1} << 40, int64_t{2}}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadImageRecord(*stream, bad));
  }
  stream->Seek(cut);
  // SkipImageRecord gives -1 for a record that runs past the end, and 1 after moving past a whole
  // record.
  EXPECT_EQ(SkipImageRecord(*stream), -1);
  stream->Seek(first);
  EXPECT_EQ(SkipImageRecord(*stream), 1);
  EXPECT_EQ(stream->Pos(), second);
}

TEST(ContentFileRead, StreamPictureWithoutContentFileIsNull) {
  ScopedContentModel model;
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  // With no content file loaded there is no stream to read the address from, so the result is null
  // and a log line is written.
  EXPECT_FALSE(LoadStreamPicture("stream::40"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Attempted to load FreeImage from null stream"),
            std::string::npos);
}

// A show with every kind of record, small enough to cut at every byte.
Fixture MakeSmallFullShow() {
  Fixture f;
  // A version 3 header with one custom shape, one set (the tool set) and one pool, with one
  // picture and one version 5 data record.
  f.bytes.Int(3).Str("T").Str("").Str("").Str("").Str("").Str("");
  f.bytes.Int(1);
  AppendShapeRecord(f);
  f.bytes.Int(1);
  AppendSet(f.bytes, MakeSet([&](FixtureSet& s) {
              s.toolSet = 1;
              s.name = "Tools";
              s.shapes = "1";
              s.times = "9";
            }));
  // A set count of 1 was written before; here come a pool count of 1 and the pool p with one
  // picture.
  f.bytes.Int(1).Int(1).Str("p").Int(0).Int(1);
  f.pictures.push_back(f.bytes.Pos());
  // Four bytes that are no whole picture. The full load below still succeeds, since pictures are
  // kept as addresses and not decoded while loading.
  f.bytes.Image({0x89, 'P', 'N', 'G'});
  // One data record of version 5, pointing at the pool's picture, followed by its sub-picture
  // record and its audio.
  f.bytes.Int(1).Int(5).Int(f.pictures[0]).Str("n").Str("u").Str("t").Str("d").Str("y").Str("v");
  f.bytes.Image({1, 2, 3}).Audio(2, {4, 5, 6, 7});
  return f;
}

TEST(ContentFileRead, CutAtEveryByteGivesNull) {
  TempFolder folder;
  const Fixture f = MakeSmallFullShow();
  {
    ScopedContentModel model;
    // The uncut file must load, so that each failure below comes from the cut alone.
    ASSERT_TRUE(LoadBytes(folder, f.bytes.data));
  }
  for (size_t size = 0; size < f.bytes.data.size(); ++size) {
    ScopedContentModel model;
    const std::vector<uint8_t> cut(f.bytes.data.begin(), f.bytes.data.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(LoadBytes(folder, cut)) << "cut at " << size;
    // A failed load must leave no content stream behind.
    EXPECT_FALSE(ContentStream);
  }
}

TEST(ContentFileRead, AbsurdCountsAndLengthsGiveNull) {
  // Each named word is patched to absurd values. "title" is the title string's length word, "image
  // length" is the last image record's length word, and "set icon" is the tool set's icon length.
  const std::vector<std::pair<int32_t, std::string>> versions_and_fields = {
      {2, "allowed count"}, {2, "title"},        {2, "set count"},  {2, "pool count"},
      {2, "picture count"}, {2, "image length"}, {2, "data count"}, {2, "set icon"},
      {3, "shape count"},   {3, "vertex count"}, {3, "shape icon"},
  };
  for (const auto& [version, field] : versions_and_fields) {
    for (const int32_t value : {-1, INT32_MIN, INT32_MAX, 100000000}) {
      SCOPED_TRACE(field + " = " + std::to_string(value));
      ScopedContentModel model;
      TempFolder folder;
      Fixture f = MakeShow(version);
      // Guards against a field name that MakeShow never recorded.
      ASSERT_TRUE(f.at.contains(field));
      // Overwrites the 4-byte word at that offset.
      f.bytes.PatchInt(f.at[field], value);
      EXPECT_FALSE(LoadBytes(folder, f.bytes.data));
    }
  }
}

TEST(ContentFileRead, ShapeRecordsThatCannotBeFollowedStopTheLoad) {
  // A newer record has no length word: what follows it cannot be found.
  for (const int32_t shape_version : {0, -4, 2, 7}) {
    SCOPED_TRACE(shape_version);
    ScopedContentModel model;
    TempFolder folder;
    Fixture f = MakeShow(3);
    f.bytes.PatchInt(f.at["shape version"], shape_version);
    EXPECT_FALSE(LoadBytes(folder, f.bytes.data));
  }
}

TEST(ContentFileRead, UnknownVersionsAndStrayRecordsGiveNull) {
  for (const int32_t version : {0, 4, -1}) {
    ScopedContentModel model;
    TempFolder folder;
    Fixture f = MakeShow(2);
    // Offset 0 is the file's version word; 0, 4 and -1 are no known version.
    f.bytes.PatchInt(0, version);
    EXPECT_FALSE(LoadBytes(folder, f.bytes.data)) << version;
  }
  ScopedContentModel model;
  TempFolder folder;
  EXPECT_FALSE(LoadWrapper(folder / "missing.qlw"));
  Fixture f = MakeShow(2);
  // The first word of the second picture record of p1 becomes 2.
  f.bytes.PatchInt(f.pictures[1], 2);  // a picture record of another version inside a pool
  EXPECT_FALSE(LoadBytes(folder, f.bytes.data));
}

}  // namespace
