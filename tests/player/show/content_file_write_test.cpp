// Writing the content file and reading it back: sets, pools, element data
// paired with their pictures, and the writer's refusals.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/stream.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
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
#include "support/temp_folder.h"

namespace {

// FreeImage's PNG format id, which each write passes along.
constexpr int32_t kPng = FIF_PNG;

// Writes a PNG of the given width and a height of 2, and returns its path. The widths differ
// between tests, so a picture read back can be told apart by its width.
std::string SavePicture(const TempFolder& folder, const std::string& name, int width, uint8_t shade) {
  FixtureBytes bytes;
  bytes.data = TinyPng(width, 2, shade, 255 - shade, 40);
  bytes.Save(folder / name);
  return folder / name;
}

std::shared_ptr<TElementPool> FilePool(const std::string& name, std::vector<std::string> files) {
  auto pool = std::make_shared<TElementPool>();
  pool->name = name;
  // retained = 1 is required: the Refusals test shows that a pool with 0 is not written.
  pool->retained = 1;
  pool->files = std::move(files);
  return pool;
}

// Element data carries no picture of its own; the writer pairs data records with the pools'
// pictures in order.
std::shared_ptr<TElement> Data(const std::string& url) {
  auto element = std::make_shared<TElement>();
  element->urlAddress = url;
  return element;
}

int32_t Write(const std::string& path, const std::string& url = "") {
  // Fixed header texts with level 4 and no picture limit (-1). The LimitCutsEveryPool and
  // LargePicturesShrinkToTheLevel tests vary those two arguments.
  return WriteWrapper(path, "Show", "Me", "Today", url, "m@e", "Words", 4, -1, kPng, 0);
}

// Reads the file and gives, per pool name, the link of each picture in order.
std::map<std::string, std::vector<std::string>> LinksByPicture() {
  std::map<std::string, std::vector<std::string>> links;
  for (const auto& pool : PoolList) {
    for (const auto& file : pool->files) {
      std::string url = "-";
      for (const auto& data : ElementDataList) {
        // A data record belongs to the picture whose stream address its write position gives. "-"
        // marks a picture with no data, and a later match replaces an earlier one.
        if (StreamAddress(data->writePosition) == file) url = data->urlAddress;
      }
      links[pool->name].push_back(url);
    }
  }
  return links;
}

TEST(ContentFileWrite, ShowRoundTrip) {
  ScopedContentModel model;
  TempFolder folder;
  ToolSet->name = "Tools";
  ToolSet->backgroundPath = "bg";
  auto set = std::make_shared<TImageSet>();
  set->name = "Alpha";
  // A picture path with an embedded NUL, 3 bytes long, which must survive the round trip.
  set->picturePath = std::string("a\0b", 3);
  set->shapesQue->AddLast(intobject::NewValue(14));
  set->timesQue = std::make_shared<TList<intobject>>();
  set->timesQue->AddLast(intobject::NewValue(2500));
  set->viewDuration = 2500;
  set->randomize = 1;
  set->setIconPixmap = TPixmap::Create(4, 4);
  SetList.AddLast(set);
  PoolList.AddLast(FilePool("a", {SavePicture(folder, "1.png", 3, 10), SavePicture(folder, "2.png", 5, 90)}));
  PoolList.AddLast(FilePool("bg", {SavePicture(folder, "3.png", 7, 200)}));
  auto detailed = Data("http://one");
  detailed->detailText = "Details";
  detailed->audioFile = folder / "clip.wav";
  folder.WriteFile("clip.wav", "RIFFxxxx");
  ElementDataList.AddLast(detailed);
  ElementDataList.AddLast(Data("http://two"));
  ElementDataList.AddLast(Data("http://three"));

  // The return value is 1 on success and 0 on refusal.
  ASSERT_EQ(Write(folder / "out.qlw", "HTTP://"), 1);
  ScopedContentModel reread;
  const auto header = LoadWrapper(folder / "out.qlw");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->URL, "");  // a bare scheme is no link
  // With no custom shapes, the written file still carries an allowed-shape list of 15 entries,
  // even though the model set none.
  EXPECT_EQ(header->allowedShapes.size(), 15u);
  EXPECT_EQ(ToolSet->name, "Tools");
  ASSERT_EQ(SetList.Count(), 1);
  const auto alpha = SetList.First();
  EXPECT_EQ(alpha->picturePath, std::string("a\0b", 3));
  EXPECT_EQ(IntListToString(alpha->shapesQue), "14");
  EXPECT_EQ(IntListToString(alpha->timesQue), "2500");
  EXPECT_EQ(alpha->randomize, 1);
  ASSERT_TRUE(alpha->setIconPixmap);
  EXPECT_EQ(alpha->setIconPixmap.Width(), 4);
  // The data is paired in pool order: pool a's two pictures get the first two links, and bg's
  // picture gets the third.
  EXPECT_EQ(LinksByPicture(), (std::map<std::string, std::vector<std::string>>{{"a", {"http://one", "http://two"}},
                                                                               {"bg", {"http://three"}}}));
  const auto first = ElementDataList.First();
  EXPECT_EQ(first->detailText, "Details");
  // After the round trip, the audio is read from the content file rather than from clip.wav.
  EXPECT_TRUE(IsStreamAddress(first->audioFile));
  // After reading, PoolList.First() is bg, the last pool in the file, whose picture is 7 pixels
  // wide.
  const TDecodedPicture picture = LoadStreamPicture(PoolList.First()->files[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(FreeImage_GetWidth(picture.get()), 7u);
}

TEST(ContentFileWrite, UnwritableSubPictureAndAudioKeepTheirPlaces) {
  ScopedContentModel model;
  TempFolder folder;
  PoolList.AddLast(FilePool("p", {SavePicture(folder, "1.png", 3, 1), SavePicture(folder, "2.png", 3, 2)}));
  auto broken = Data("http://broken");
  broken->subImageFile = folder / "missing.png";
  broken->audioFile = folder / "missing.wav";
  broken->detailText = "kept";
  ElementDataList.AddLast(broken);
  auto after = Data("http://after");
  // The record has no type for an mp3 file, so this audio cannot be written either.
  after->audioFile = folder / "voice.mp3";  // a kind the record has no type for
  ElementDataList.AddLast(after);
  ASSERT_EQ(Write(folder / "out.qlw"), 1);

  ScopedContentModel reread;
  ASSERT_TRUE(LoadWrapper(folder / "out.qlw"));
  // Both records survive: the broken one loses only its sub-picture and audio, and the next still
  // pairs with the second picture.
  ASSERT_EQ(ElementDataList.Count(), 2);
  EXPECT_EQ(ElementDataList.First()->detailText, "kept");
  EXPECT_EQ(ElementDataList.First()->subImageFile, "");
  EXPECT_EQ(ElementDataList.First()->audioFile, "");
  EXPECT_EQ(ElementDataList.Last()->urlAddress, "http://after");
}

TEST(ContentFileWrite, ReloadedPoolsKeepTheirOwnData) {
  TempFolder folder;
  {
    ScopedContentModel model;
    PoolList.AddLast(FilePool("p1", {SavePicture(folder, "1.png", 3, 1), SavePicture(folder, "2.png", 4, 2)}));
    PoolList.AddLast(FilePool("p2", {SavePicture(folder, "3.png", 5, 3)}));
    PoolList.AddLast(FilePool("p3", {SavePicture(folder, "4.png", 6, 4), SavePicture(folder, "5.png", 7, 5)}));
    // Five pictures and four data records, so the last picture of p3 gets none.
    for (const char* url : {"u1", "u2", "u3", "u4"}) ElementDataList.AddLast(Data(url));  // 5 has none
    ASSERT_EQ(Write(folder / "first.qlw"), 1);
  }
  ScopedContentModel model;
  ASSERT_TRUE(LoadWrapper(folder / "first.qlw"));
  const auto expected = LinksByPicture();
  EXPECT_EQ(expected, (std::map<std::string, std::vector<std::string>>{
                          {"p1", {"u1", "u2"}}, {"p2", {"u3"}}, {"p3", {"u4", "-"}}}));
  // PoolList is now in reverse file order while the data is in file order.
  ElementDataList.AddLast(Data("stray"));  // matches no picture: dropped
  ASSERT_EQ(Write(folder / "second.qlw"), 1);
  ScopedContentModel again;
  ASSERT_TRUE(LoadWrapper(folder / "second.qlw"));
  EXPECT_EQ(LinksByPicture(), expected);
  EXPECT_EQ(ElementDataList.Count(), 4);
}

TEST(ContentFileWrite, LimitCutsEveryPool) {
  ScopedContentModel model;
  TempFolder folder;
  PoolList.AddLast(FilePool("p", {SavePicture(folder, "1.png", 3, 1), SavePicture(folder, "2.png", 3, 2),
                                  SavePicture(folder, "3.png", 3, 3)}));
  for (const char* url : {"u1", "u2", "u3"}) ElementDataList.AddLast(Data(url));
  // A limit of 2 keeps only the first two pictures of each pool, and the data of the third picture
  // goes with it.
  ASSERT_EQ(WriteWrapper(folder / "out.qlw", "", "", "", "", "", "", 4, 2, kPng, 0), 1);
  ScopedContentModel reread;
  ASSERT_TRUE(LoadWrapper(folder / "out.qlw"));
  EXPECT_EQ(PoolList.First()->files.size(), 2u);
  EXPECT_EQ(ElementDataList.Count(), 2);
}

TEST(ContentFileWrite, CustomShapesMakeVersionThree) {
  ScopedContentModel model;
  TempFolder folder;
  auto shape = std::make_shared<TCustomShape>();
  shape->name = "Line";
  shape->vertexCount = 1;
  shape->x = shape->y = shape->z = shape->pitch = shape->yaw = shape->roll = {2.5f};
  CustomShapes.AddLast(shape);
  PoolList.AddLast(FilePool("p", {SavePicture(folder, "1.png", 3, 1)}));
  ElementDataList.AddLast(Data("http://one"));
  // Writer and reader say what they do through the log alone.
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Write(folder / "out.qlw"), 1);
  // The file's first word is its version, which is 3 once there are custom shapes.
  EXPECT_EQ(TStream::OpenRead(folder / "out.qlw")->ReadInt(), 3);
  // Cleared, so the shape counted after the load comes from the file.
  CustomShapes.Clear();
  const bool loaded = LoadWrapper(folder / "out.qlw") != nullptr;
  const std::string printed = testing::internal::GetCapturedStdout();
  SetLogLevel(0);
  ASSERT_TRUE(loaded);
  std::istringstream lines(printed);
  // Every captured line must contain the log's "kB ::: " marker, so nothing reaches stdout outside
  // the log.
  for (std::string line; std::getline(lines, line);) EXPECT_NE(line.find("kB ::: "), std::string::npos) << line;
  ASSERT_EQ(CustomShapes.Count(), 1);
  EXPECT_EQ(CustomShapes.First()->name, "Line");
  EXPECT_EQ(CustomShapes.First()->yaw, std::vector<float>{2.5f});
}

TEST(ContentFileWrite, Refusals) {
  ScopedContentModel model;
  TempFolder folder;
  PoolList.AddLast(FilePool("p", {SavePicture(folder, "1.png", 3, 1)}));
  // Offsets are int32: a file that would pass the largest offset is refused.
  ContentFileOffsetLimit = 150;
  EXPECT_EQ(Write(folder / "big.qlw"), 0);
  ContentFileOffsetLimit = INT32_MAX;
  // Writes to /dev/full fail with a full disk error.
  EXPECT_EQ(Write("/dev/full"), 0);  // a full disk is a failure, not the end of the program

  ASSERT_EQ(Write(folder / "show.qlw"), 1);
  ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
  const std::string before = folder.ReadFile("show.qlw");
  // The loaded file is the one its pictures are read from, so writing over it is refused and its
  // bytes stay unchanged.
  EXPECT_EQ(Write(folder / "show.qlw"), 0);  // its pictures are read from it
  EXPECT_EQ(folder.ReadFile("show.qlw"), before);

  PoolList.AddLast(FilePool("bad", {folder / "missing.png"}));
  // A picture file that does not exist is refused.
  EXPECT_EQ(Write(folder / "other.qlw"), 0);
  PoolList.Clear();
  auto folder_pool = FilePool("folder", {SavePicture(folder, "2.png", 3, 1)});
  // A pool with retained 0 is not written.
  folder_pool->retained = 0;
  PoolList.AddLast(folder_pool);
  EXPECT_EQ(Write(folder / "other.qlw"), 0);
}

TEST(ContentFileWrite, LargePicturesShrinkToTheLevel) {
  ScopedContentModel model;
  TempFolder folder;
  PoolList.AddLast(FilePool("p", {SavePicture(folder, "wide.png", 300, 1)}));
  // At level 1, the 300-pixel-wide picture comes back 128 pixels wide.
  ASSERT_EQ(WriteWrapper(folder / "out.qlw", "", "", "", "", "", "", 1, -1, kPng, 0), 1);  // 128 pixels
  ScopedContentModel reread;
  ASSERT_TRUE(LoadWrapper(folder / "out.qlw"));
  const TDecodedPicture picture = LoadStreamPicture(PoolList.First()->files[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(FreeImage_GetWidth(picture.get()), 128u);
}

}  // namespace
