// Sets: set display files, follow-up files, the budget hand-back, trimming,
// shape stepping, joining pictures and the hand-over fallback.
#include "player/show/image_set.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/core/program_error.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/escape_key.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content_bytes_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/program.h"
#include "player/sdl_input_support.h"
#include "player/show/int_list_support.h"
#include "player/show/scene_cameras.h"
#include "player/ui/run_loop.h"
#include "support/temp_folder.h"

namespace {

std::shared_ptr<TElement> ElementOfSize(int32_t bytes) {
  auto element = std::make_shared<TElement>();
  element->vramsize = bytes;
  return element;
}

class SetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    SetLogLevel(10);
    SetList.Clear();
    ToolSet = std::make_shared<TImageSet>();
    CurrentSet.reset();
  }
  void TearDown() override {
    SetList.Clear();
    ToolSet = std::make_shared<TImageSet>();
    CurrentSet.reset();
    ResetSharedState();
  }
  TempFolder folder_;
  ScopedWorkingFolder working_{folder_.path()};
};

TEST_F(SetTest, DisplayFilesAreReadLineByLine) {
  ASSERT_TRUE(CreateDirectories(folder_ / "Sets"));
  struct Case {
    std::string text;
    std::string pictures;
    std::vector<int32_t> shapes;
    int32_t viewDuration;
    std::vector<int32_t> times;
    bool hasTimes;
  };
  const std::string nul(1, '\0');
  const std::vector<Case> cases = {
      // Six lines: no times list; line 4 is in seconds.
      {"Beach, Pictures/x.jpg\r\nSky\r\n3, 5\r\n7\r\nNext\r\n1\r\n", "Beach" + nul + "Pictures/x.jpg", {3, 5}, 7000,
       {}, false},
      // A seventh line: milliseconds as written; zero and text items are skipped.
      {"A,B\nSky\n3,0,x,5\n0\nNext\n0\n1500, 3000\n", "A" + nul + "B", {3, 5}, 0, {1500, 3000}, true},
      // A view time too large for milliseconds is held at the largest one.
      {"A\nSky\n3\n99999999999\nNext\n0\n", "A", {3}, 2147483647, {}, false},
  };
  for (const Case& c : cases) {
    folder_.WriteFile("Sets/Show.set", c.text);
    auto set = std::make_shared<TImageSet>();
    ASSERT_EQ(set->Init("Sets/Show.set", 0), 1);
    EXPECT_EQ(set->name, "Show");
    EXPECT_EQ(set->picturePath, c.pictures);
    EXPECT_EQ(set->backgroundPath, "Sky");
    EXPECT_EQ(IntValues(set->shapesQue), c.shapes);
    EXPECT_EQ(set->viewDuration, c.viewDuration);
    EXPECT_EQ(set->nextSet, "Next");
    EXPECT_EQ(set->timesQue != nullptr, c.hasTimes);
    EXPECT_EQ(IntValues(set->timesQue), c.times);
    EXPECT_FALSE(set->changeTime.empty());
    // Reading it again keeps it listed once.
    set->Init("Sets/Show.set", 0);
    EXPECT_EQ(SetList.Count(), 1);
    SetList.Clear();
  }
}

TEST_F(SetTest, TimedShapesWithoutATimeAreWarnedAboutOnce) {
  ASSERT_TRUE(CreateDirectories(folder_ / "Sets"));
  folder_.WriteFile("Sets/Loose.set", "A\nB\n3, 3\n0\n\n0\n");
  auto set = std::make_shared<TImageSet>();
  testing::internal::CaptureStdout();
  set->Init("Sets/Loose.set", 0);
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string warning = "Warning: set \"Loose\" uses timed shape ";
  const size_t first = log.find(warning);
  ASSERT_NE(first, std::string::npos) << log;
  // One warning per such shape in the list.
  EXPECT_NE(log.find(warning, first + 1), std::string::npos);
}

TEST_F(SetTest, AMissingDisplayFileLeavesTheSetAlone) {
  auto set = std::make_shared<TImageSet>();
  set->name = "Kept";
  EXPECT_EQ(set->Init("Sets/None.set", 0), 0);
  EXPECT_EQ(set->name, "Kept");
  EXPECT_TRUE(SetList.IsEmpty());
}

TEST_F(SetTest, SetFilesPullInTheirFollowUpsOnceAndRefuseEscapingNames) {
  ASSERT_TRUE(CreateDirectories(folder_ / "Sets"));
  folder_.WriteFile("Sets/A.set", "p\nb\n1\n5\nB, A\n0\n");
  folder_.WriteFile("Sets/B.set", "p\nb\n1\n5\nA\n0\n");
  folder_.WriteFile("Outside.set", "p\nb\n1\n5\n\n0\n");
  EXPECT_EQ(AddSetFromFile("Missing"), 0);
  EXPECT_EQ(AddSetFromFile("../Outside"), 0);
  EXPECT_EQ(AddSetFromFile("Sets/../../Outside"), 0);
  EXPECT_EQ(AddSetFromFile("A"), 1);
  EXPECT_EQ(SetList.Count(), 2);
  EXPECT_NE(FindSet("B"), nullptr);
  EXPECT_EQ(AddSetFromFile("B"), 2);
  EXPECT_EQ(SetList.Count(), 2);
}

TEST_F(SetTest, PoolNamesInTheListsAreMatchedWhole) {
  TImageSet set;
  set.picturePath = std::string("Beach\0Pictures/x.jpg", 20);
  set.backgroundPath = "Sky";
  EXPECT_EQ(set.IncludesPool("Beach", 0), 1);
  EXPECT_EQ(set.IncludesPool("Bea", 0), 0);
  EXPECT_EQ(set.IncludesPool("Sky", 0), 0);
  EXPECT_EQ(set.IncludesPool("Sky", 1), 1);
  auto pool = std::make_shared<TElementPool>();
  pool->name = "Sky";
  pool->background = 1;
  EXPECT_EQ(set.UsingPool(pool), 1);
  EXPECT_EQ(set.UsingPool(nullptr), 0);
}

// A 64 x 32 picture file for a set to name directly.
void WritePhoto(const std::string& path) {
  const PixmapPtr photo = TPixmap::Create(64, 32);
  photo->Fill(200, 90, 30, 255);
  const auto stream = TStream::OpenWrite(path);
  ASSERT_TRUE(stream && SavePixmapPng(*photo, *stream, 1));
  stream->Close();
}

TEST_F(SetTest, APictureNamedAsAFileIsFreedWhenItsSetIsLeft) {
  // No pool owns it: the set gives its texture and its budget bytes back.
  WritePhoto(folder_ / "photo.png");
  // The loading bar's fade-in takes no time.
  SetMilliSecsSource([] {
    static int64_t now = 0;
    return now += 100;
  });
  const int64_t free = FreeVideoMemory;
  const int32_t elements = ElementCount;
  auto set = std::make_shared<TImageSet>();
  set->picturePath = "photo.png";
  for (int visit = 0; visit < 2; ++visit) {
    set->LoadPools(0);
    EXPECT_EQ(set->sprites->Count(), 1);
    EXPECT_EQ(FreeVideoMemory.load(), free - 64 * 32 * 4);
    set->DeactivateSet();
    EXPECT_EQ(ElementCount.load(), elements);
    EXPECT_EQ(FreeVideoMemory.load(), free);
  }
  SetMilliSecsSource(nullptr);
}

// A set read from a content file shows picture files of the working folder
// only: a path that leaves it, absolute or by "..", is refused when the file is
// read, and the log says so; the pictures inside still show.
TEST_F(SetTest, AContentFileSetShowsNoPictureFileFromOutsideTheWorkingFolder) {
  ASSERT_TRUE(CreateDirectories(folder_ / "show/Own"));
  WritePhoto(folder_ / "private.png");
  WritePhoto(folder_ / "show/own.png");
  WritePhoto(folder_ / "show/Own/also.png");
  const ScopedWorkingFolder inside(folder_ / "show");
  SetMilliSecsSource([] {
    static int64_t now = 0;
    return now += 100;
  });
  const std::vector<std::string> refused = {folder_ / "private.png", "../private.png", "Own/../../private.png"};
  std::string pictures;
  for (const auto& item : refused) pictures += item + '\0';
  pictures += "own.png";
  pictures += '\0';
  pictures += "Own/also.png";
  FixtureBytes bytes;
  AppendSet(bytes, MakeSet([&](FixtureSet& s) {
              s.name = "Mine";
              s.pictures = pictures;
              s.shapes = "1";
            }));
  testing::internal::CaptureStdout();
  ASSERT_EQ(ReadSetRecord(TStream::FromBytes(bytes.data)), 1);
  const auto set = SetList.First();
  set->LoadPools(0);
  const std::string log = testing::internal::GetCapturedStdout();
  std::vector<std::string> shown;
  for (const auto& picture : *set->sprites) shown.push_back(picture->picturePath);
  EXPECT_EQ(shown, (std::vector<std::string>{"own.png", "Own/also.png"}));
  for (const auto& item : refused) {
    EXPECT_NE(log.find("Set Mine: picture refused, its path leaves the working folder: " + item), std::string::npos)
        << log;
  }
  set->DeactivateSet();
  SetMilliSecsSource(nullptr);
}

TEST_F(SetTest, APictureNamedAsAFileMakesRoomByEvictingAPoolNoSetShows) {
  WritePhoto(folder_ / "photo.png");
  // An earlier set's background pool stays built and holds the budget's last bytes.
  auto kept = std::make_shared<TElementPool>();
  kept->name = "Sky";
  kept->retained = 1;
  kept->background = 1;
  kept->elements = std::make_shared<TList<TElement>>();
  auto sky = std::make_shared<TElement>();
  sky->chargedVideoMemory = 64 * 32 * 4;
  kept->elements->AddLast(sky);
  PoolList.AddLast(kept);
  FreeVideoMemory = 1000;
  auto set = std::make_shared<TImageSet>();
  set->picturePath = "photo.png";
  testing::internal::CaptureStdout();
  set->LoadPools(0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set->sprites->Count(), 1);
  EXPECT_EQ(kept->elements, nullptr);
  EXPECT_EQ(FreeVideoMemory.load(), 1000);
  set->UnloadElements();
  PoolList.Clear();
}

TEST_F(SetTest, PoolElementsJoinTheSetOnceAndToolSetPoolsLeaveACopyInTheList) {
  auto pool = std::make_shared<TElementPool>();
  pool->name = "Shared";
  pool->retained = 1;
  pool->files = {"stream::8", "stream::64"};
  pool->elements = std::make_shared<TList<TElement>>();
  const auto first = std::make_shared<TElement>();
  const auto second = std::make_shared<TElement>();
  pool->elements->AddLast(first);
  pool->elements->AddLast(second);
  PoolList.AddLast(pool);
  SetProcessorCountOverride(2);
  auto set = std::make_shared<TImageSet>();
  set->picturePath = "Shared";
  // A loader has already listed the first element in the set.
  set->sprites->AddLast(first);
  set->LoadPools(0);
  EXPECT_EQ(set->sprites->ToArray(), (std::vector<std::shared_ptr<TElement>>{first, second}));
  EXPECT_EQ(set->spritesCountTarget, 2);
  EXPECT_EQ(set->imagesLoaded, 1);
  EXPECT_TRUE(PoolList.Contains(pool));

  set->LoadPools(1);
  EXPECT_FALSE(PoolList.Contains(pool));
  // The tool set took the pool as its own; the content file's pool of that
  // name is still there for the other sets, unbuilt.
  const auto copy = GetPool("Shared", -1, 0, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, pool);
  EXPECT_EQ(copy->retained, 1);
  EXPECT_EQ(copy->files, pool->files);
  EXPECT_EQ(copy->elements, nullptr);
  SetProcessorCountOverride(0);
  PoolList.Clear();
}

// Escape stops a set's list of pools as it stops its picture files: the list
// may name a hundred thousand, and the show is ending.
TEST_F(SetTest, EscapeStopsASetsListOfPools) {
  std::string names;
  for (int i = 0; i < 2000; ++i) names += (i == 0 ? "" : std::string(1, '\0')) + "X" + std::to_string(i);
  auto set = std::make_shared<TImageSet>();
  set->picturePath = names;
  set->backgroundPath = names;
  SetProcessorCountOverride(1);
  StartKeepingEscape();
  PressKey(SDL_SCANCODE_ESCAPE);
  testing::internal::CaptureStdout();
  set->LoadPools(0);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(EscapePending());  // kept for the run loop to end the show
  StopKeepingEscape();
  SetProcessorCountOverride(0);
  EXPECT_TRUE(PoolList.IsEmpty());
  PoolList.Clear();
}

TEST_F(SetTest, APictureFreedByItsSetAndThenItsPoolGivesItsBytesBackOnce) {
  auto picture = ElementOfSize(4096);
  picture->chargedVideoMemory = 4096;
  FreeVideoMemory = 1000;
  TImageSet set;
  set.sprites->AddLast(picture);
  set.Free(1);
  picture->Free(1);
  EXPECT_EQ(FreeVideoMemory.load(), 5096);
  // Unloading the set leaves the budget to the pictures' own release.
  set.vramsize = 4096;
  set.UnloadElements();
  EXPECT_EQ(FreeVideoMemory.load(), 5096);
  EXPECT_EQ(set.vramsize, 0);
}

TEST_F(SetTest, TrimmingTakesBackgroundsFirstWhileMoreThanTwoRemain) {
  auto set = std::make_shared<TImageSet>();
  std::vector<std::shared_ptr<TElement>> pictures, backgrounds;
  for (int i = 0; i < 3; ++i) {
    pictures.push_back(ElementOfSize(100));
    set->sprites->AddLast(pictures.back());
  }
  for (int i = 0; i < 4; ++i) {
    backgrounds.push_back(ElementOfSize(1000));
    set->backgrounds->AddLast(backgrounds.back());
  }
  set->name = "Trim";
  testing::internal::CaptureStdout();
  // 4300 bytes: two backgrounds go (4 -> 2), then pictures from the end.
  set->TrimToVram(2150);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(set->backgrounds->Count(), 2);
  EXPECT_EQ(set->sprites->Count(), 1);
  EXPECT_EQ(set->sprites->First(), pictures[0]);
  EXPECT_EQ(set->backgrounds->Last(), backgrounds[1]);
  EXPECT_EQ(set->vramsize, 2100);  // 4300 − 2000 − 200
  EXPECT_NE(log.find("Trimmed 4 elements from Trim For vramcap"), std::string::npos) << log;

  // A cap below one picture empties both lists.
  auto tiny = std::make_shared<TImageSet>();
  for (int i = 0; i < 2; ++i) tiny->sprites->AddLast(ElementOfSize(100));
  for (int i = 0; i < 3; ++i) tiny->backgrounds->AddLast(ElementOfSize(100));
  testing::internal::CaptureStdout();
  tiny->TrimToVram(50);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(tiny->sprites->IsEmpty());
  EXPECT_TRUE(tiny->backgrounds->IsEmpty());
  EXPECT_EQ(tiny->vramsize, 0);
}

TEST_F(SetTest, ShapesAreTakenInOrderThenTheSetLeaves) {
  // The camera answers each new shape; scene nodes without a display suffice.
  CameraPivot = CreatePivot();
  TrackCentre = CreatePivot();
  LookPivot = CreatePivot();
  TImageSet set;
  set.stepShapes->AddLast(intobject::NewValue(3));
  set.stepShapes->AddLast(intobject::NewValue(5));
  set.stepTimes = std::make_shared<TList<intobject>>();
  set.stepTimes->AddLast(intobject::NewValue(1000));
  set.AdvanceShape(0, 1);
  EXPECT_EQ(set.activeShape, 3);
  EXPECT_EQ(set.viewDuration, 1000);
  EXPECT_EQ(set.timeLeft, 1000);
  set.AdvanceShape(0, 0);
  EXPECT_EQ(set.activeShape, 5);
  EXPECT_EQ(set.viewDuration, 0);  // the times ran out: no limit
  set.ForceShape(7);
  EXPECT_EQ(set.activeShape, 7);
  set.AdvanceShape(0, 0);
  EXPECT_EQ(set.activeShape, 100);
  EXPECT_EQ(set.timeLeft, 0);
  for (auto* node : {&CameraPivot, &TrackCentre, &LookPivot}) {
    FreeEntity(*node);
    node->reset();
  }
}

// A view time at int32's end (from the set's view ms or its times list) is a
// shape that lasts its 24 days: the time left counts down from there. Passed
// through float it rounded past int32's end, and the shape ended at once.
TEST_F(SetTest, AViewTimeAtInt32sEndCountsDownFromThere) {
  CameraPivot = CreatePivot();
  TrackCentre = CreatePivot();
  LookPivot = CreatePivot();
  for (const bool from_times_list : {false, true}) {
    SCOPED_TRACE(from_times_list);
    auto set = std::make_shared<TImageSet>();
    set->anchorPivot = CreatePivot();
    set->stepShapes->AddLast(intobject::NewValue(8));
    set->stepShapes->AddLast(intobject::NewValue(1));
    if (from_times_list) {
      set->stepTimes = std::make_shared<TList<intobject>>();
      set->stepTimes->AddLast(intobject::NewValue(INT32_MAX));
    } else {
      set->viewDuration = INT32_MAX;
    }
    set->AdvanceShape(0, 1);
    ASSERT_EQ(set->timeLeft, INT32_MAX);
    set->Update(1.0f, 1, 1.0f);
    EXPECT_EQ(set->activeShape, 8);
    EXPECT_EQ(set->timeLeft, INT32_MAX - 60);
    FreeEntity(set->anchorPivot);
  }
  for (auto* node : {&CameraPivot, &TrackCentre, &LookPivot}) {
    FreeEntity(*node);
    node->reset();
  }
}

TEST_F(SetTest, PicturesThatJoinGetStaggeredFlyInsAndTheirBytesCounted) {
  auto set = std::make_shared<TImageSet>();
  set->anchorPivot = CreatePivot();
  for (int i = 0; i < 3; ++i) set->sprites->AddLast(ElementOfSize(64));
  set->sprites->First()->changeTime = 500.0f;
  set->lastSpriteCount = 1;
  set->spritesCountTarget = 3;
  FreeVideoMemory = 1000;
  EXPECT_EQ(set->Update(1.0f, 0, 1.0f), 0);
  const auto pictures = set->sprites->ToArray();
  EXPECT_FLOAT_EQ(pictures[1]->changeTime, 750.0f);
  EXPECT_FLOAT_EQ(pictures[2]->changeTime, 1000.0f);
  EXPECT_EQ(set->vramsize, 128);
  // Their textures were counted in the budget when they were made.
  EXPECT_EQ(FreeVideoMemory.load(), 1000);
  EXPECT_EQ(set->lastSpriteCount, 3);
  FreeEntity(set->anchorPivot);
}

TEST_F(SetTest, PicturesThatNeverArriveDoNotHoldTheLeavingSetOnceTheLoadersAreDone) {
  CameraPivot = CreatePivot();
  TrackCentre = CreatePivot();
  LookPivot = CreatePivot();
  auto set = std::make_shared<TImageSet>();
  set->anchorPivot = CreatePivot();
  // Two pictures have arrived at their leaving places; the pool listed three
  // files, but the third was too large for the budget or could not be decoded.
  for (int i = 0; i < 2; ++i) {
    auto picture = ElementOfSize(64);
    picture->sprite = CreateSprite();
    picture->destination = CreatePivot();
    picture->positionChanges = 1;
    set->sprites->AddLast(picture);
  }
  set->lastSpriteCount = 2;
  set->spritesCountTarget = 3;
  set->activeShape = 100;
  testing::internal::CaptureStdout();
  PoolThreadCount = 1;  // a loader may still bring the third
  set->Update(1.0f, 0, 1.0f);
  EXPECT_EQ(set->spritesCountTarget, 3);
  EXPECT_EQ(set->expired, 0);
  PoolThreadCount = 0;
  set->Update(1.0f, 0, 1.0f);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set->spritesCountTarget, 2);
  EXPECT_EQ(set->expired, 1);
  for (const auto& picture : set->sprites->ToArray()) {
    FreeEntity(picture->sprite);
    FreeEntity(picture->destination);
  }
  FreeEntity(set->anchorPivot);
  for (auto* node : {&CameraPivot, &TrackCentre, &LookPivot}) {
    FreeEntity(*node);
    node->reset();
  }
}

TEST_F(SetTest, SetsAndCapsAbove2GiBAreCountedIn64Bits) {
  constexpr int64_t kGiB = int64_t{1} << 30;
  auto set = std::make_shared<TImageSet>();
  set->anchorPivot = CreatePivot();
  for (int i = 0; i < 3; ++i) set->sprites->AddLast(ElementOfSize(static_cast<int32_t>(kGiB)));
  set->spritesCountTarget = 3;
  set->Update(1.0f, 0, 1.0f);
  EXPECT_EQ(set->vramsize, 3 * kGiB);
  // A cap of 6 GiB keeps all three.
  set->vramsize = 0;
  testing::internal::CaptureStdout();
  set->TrimToVram(6 * kGiB);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set->sprites->Count(), 3);
  FreeEntity(set->anchorPivot);
}

TEST_F(SetTest, OnASmallBudgetTheToolSetKeepsOneBackground) {
  ToolSet->name = "Tools";
  for (int i = 0; i < 3; ++i) ToolSet->backgrounds->AddLast(ElementOfSize(4 << 20));
  ToolSet->sprites->AddLast(ElementOfSize(1 << 18));
  TargetVideoMemory = 16 << 20;
  UsedVideoMemory = 1280 * 1024 * 8;  // the display's buffers: more than a quarter of the budget
  testing::internal::CaptureStdout();
  PrepareToolSet(ToolSet);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ToolSet->backgrounds->Count(), 1);
  EXPECT_TRUE(ToolSet->sprites->IsEmpty());
  EXPECT_EQ(UsedVideoMemory, 1280 * 1024 * 8 + (4 << 20));
}

TEST_F(SetTest, TheToolSetsCapIsAQuarterOfTheBudgetLessWhatIsUsedAndNeverBelowNothing) {
  struct Case {
    int64_t target;
    int64_t used;
    int32_t background;  // bytes of the tool set's one background; 0 for none
    const char* cap;     // as the log line gives it
  };
  for (const Case& c : {Case{128 << 20, 16 << 20, 0, "16.000000mb"},
                        // Used far beyond the budget (a sets wheel charged per set did that).
                        Case{128 << 20, 264 << 20, 0, "0.000000mb"}, Case{16 << 20, 4 << 20, 0, "0.000000mb"},
                        Case{16 << 20, 10 << 20, 1 << 20, "1.000000mb"}}) {
    ToolSet = std::make_shared<TImageSet>();
    ToolSet->name = "Tools";
    if (c.background != 0) ToolSet->backgrounds->AddLast(ElementOfSize(c.background));
    TargetVideoMemory = c.target;
    UsedVideoMemory = c.used;
    testing::internal::CaptureStdout();
    PrepareToolSet(ToolSet);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string("Trimmed 0 elements from Tools For vramcap ") + c.cap), std::string::npos) << log;
  }
}

TEST_F(SetTest, ADeletedSetThatFollowsItselfEndsItsSearchForASet) {
  ASSERT_TRUE(CreateDirectories(folder_ / "Sets"));
  auto gone = std::make_shared<TImageSet>();
  gone->name = "Gone";
  gone->changeTime = "1";  // read from a display file that no longer exists
  gone->nextSet = "Gone";
  SetList.AddLast(gone);
  ToolSet->name = "Tools";
  ToolSet->nextSet = "Gone";
  // Once it has left the list nothing is left to show: the program ends
  // instead of loading the same set again and again.
  EXPECT_EXIT(gone->LoadSet(), testing::ExitedWithCode(0), "");
}

TEST_F(SetTest, WithoutFollowUpsTheToolSetEndsTheProgram) {
  auto set = std::make_shared<TImageSet>();
  set->name = "Lonely";
  set->nextSet = "NoSuchSet";
  ToolSet->name = "Tools";
  EXPECT_EXIT(set->SwitchToNextSet(), testing::ExitedWithCode(0), "");
}

// A hand-over passes over follow-up names that match no listed set (an empty
// one, one that was never there, one whose set left the list): the tool set
// ends the program only when none of its names is left.
TEST_F(SetTest, TheToolSetsHandOverPassesOverNamesOfNoSet) {
  for (const char* name : {"Good", "Gone"}) {
    auto set = std::make_shared<TImageSet>();
    set->name = name;
    SetList.AddLast(set);
  }
  ToolSet->name = "Tools";
  ToolSet->toolSetPrepared = 1;
  ToolSet->nextSet = std::string("Nope") + '\0' + '\0' + "Good" + '\0' + "Gone";
  SetList.Remove(FindSet("Gone"));
  const auto hand_overs = [] {
    testing::internal::CaptureStdout();
    for (int seed = 1; seed <= 40; ++seed) {
      SeedRnd(seed);
      ToolSet->SwitchToNextSet();
      if (!CurrentSet || CurrentSet->name != "Good") std::_Exit(1);
    }
    testing::internal::GetCapturedStdout();
    std::_Exit(7);
  };
  EXPECT_EXIT(hand_overs(), testing::ExitedWithCode(7), "");
  SetList.Clear();
  EXPECT_EXIT(ToolSet->SwitchToNextSet(), testing::ExitedWithCode(0), "");
}

TEST_F(SetTest, NextSetNeverReloadsTheSetOnScreenWhenTheShowHasAnother) {
  // Sets of a packed show have no follow-ups of their own: "next set" asks the
  // tool set to pick one at random. Sets without pictures or shapes load at once.
  struct Case {
    std::vector<std::string> sets;
    std::string firstSetNext;
    std::string toolSetNext;
    bool reloads;  // the set on screen is the only pick
  };
  const std::string nul(1, '\0');
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, "", "A" + nul + "B" + nul + "C", false},
      {{"A", "B"}, "", "A" + nul + "A" + nul + "B", false},
      {{"A"}, "", "A", true},
      {{"A", "B"}, "A", "A" + nul + "B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sets.size()) + " sets, tool set's follow-ups of " +
                 std::to_string(c.toolSetNext.size()) + " characters");
    for (const auto& name : c.sets) {
      auto set = std::make_shared<TImageSet>();
      set->name = name;
      SetList.AddLast(set);
    }
    FindSet("A")->nextSet = c.firstSetNext;
    ToolSet->name = "Tools";
    ToolSet->nextSet = c.toolSetNext;
    ToolSet->toolSetPrepared = 1;
    SeedRnd(7);
    testing::internal::CaptureStdout();
    FindSet("A")->LoadSet();
    std::set<std::string> shown;
    int reloads = 0;
    for (int press = 0; press < 50; ++press) {
      const auto before = CurrentSet;
      NextSet();
      reloads += CurrentSet == before ? 1 : 0;
      shown.insert(CurrentSet->name);
    }
    CurrentSet->DeactivateSet();
    CurrentSet.reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reloads, c.reloads ? 50 : 0);
    // The pick stays random among the others: every one of them comes up.
    EXPECT_EQ(shown.size(), c.reloads ? 1 : c.sets.size());
    SetList.Clear();
  }
}

TEST_F(SetTest, LaunchesInARowChooseTheFirstSetIndependently) {
  // The session's first draw is the tool set's choice among its follow-up
  // sets. Launches a few seconds apart, minutes after the machine started.
  constexpr int kLaunches = 300;
  std::vector<int> counts(3, 0);
  int repeats = 0;
  int previous = -1;
  testing::internal::CaptureStdout();
  for (int launch = 0; launch < kLaunches; ++launch) {
    const int64_t now = 400000 + launch * 3500 + (launch * 37) % 500;
    SetMilliSecsSource([now] { return now; });
    StartSession();
    const int pick = Rand(0, 2);
    ++counts[static_cast<size_t>(pick)];
    repeats += pick == previous;
    previous = pick;
  }
  testing::internal::GetCapturedStdout();
  SetMilliSecsSource(nullptr);
  for (const int count : counts) EXPECT_NEAR(count, kLaunches / 3, kLaunches / 12);
  // Independent choices repeat the last one about a third of the time.
  EXPECT_NEAR(repeats, kLaunches / 3, kLaunches / 12);
}

}  // namespace
