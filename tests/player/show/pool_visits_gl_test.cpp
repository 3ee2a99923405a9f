// Pools across a show's visits, on a real display with the real loaders: a
// pool that one set shows as pictures and another as its background, packed
// from a show folder, and a folder pool whose set is visited again, both put
// their pictures on screen every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/desktop/file_system.h"
#include "platform/display/display.h"
#include "played_show_support.h"
#include "player/app/shared_state.h"
#include "player/content_bytes_support.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/play_cycle.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/ui/core_3d.h"
#include "show_packer.h"
#include "support/encoded_bitmap.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

constexpr Rgb kOrange{230, 120, 20};
constexpr Rgb kBlue{30, 80, 220};

// A photo of one colour with a little noise (so a folder pool's loader takes
// it: files of 2 kB or less are passed over), as JPEG file bytes.
std::vector<uint8_t> TintedPhoto(const Rgb& colour) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  FIBITMAP* bitmap = FreeImage_Allocate(kWidth, kHeight, 24);
  uint32_t noise = 99;
  for (int y = 0; y < kHeight; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) % 9) - 4;
      line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(colour.red + n);
      line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(colour.green + n);
      line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(colour.blue + n);
    }
  }
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYGOOD);
}

void WritePhotos(const TempFolder& folder, const std::string& pool, const Rgb& colour, int count) {
  ASSERT_TRUE(CreateDirectories(folder / ("Pictures/" + pool)));
  const std::vector<uint8_t> photo = TintedPhoto(colour);
  for (int i = 0; i < count; ++i) {
    folder.WriteFile("Pictures/" + pool + "/" + std::to_string(i) + ".jpg", std::string(photo.begin(), photo.end()));
  }
}

class PoolVisitsGL : public PlayedShowGL {
 protected:
  void SetUp() override {
    PlayedShowGL::SetUp();
    SetProcessorCountOverride(2);
  }

  void Start(const std::string& content) {
    ASSERT_TRUE(LoadWrapper(content));
    Start3D(320, 240, 32, 2, 60, "", 0);
  }
  // Frames until the loaders are done and every picture of the current set
  // has arrived on its shape.
  void FramesUntilPlaced() {
    for (int frame = 0; frame < 4000; ++frame) {
      now_ += 50;
      UpdateAll(1, 1, 1.0f);
      if (ChildThreadCount != 0) {
        Delay(1);
        continue;
      }
      bool placed = true;
      for (const auto& picture : CurrentSet->sprites->ToArray()) placed = placed && picture->AtDestination() != 0;
      if (placed && frame > 10) return;
    }
  }
  // Pixels of about the colour in the frame drawn now.
  static int PixelsOf(const Rgb& colour) {
    FrameRegion frame;
    {
      const MutexLock lock(GraphicsMutex);
      RenderWorld();
      frame = ReadWholeFrame();
      Flip(0);
    }
    int count = 0;
    for (const Rgb& pixel : frame.pixels) {
      const bool near = std::abs(pixel.red - colour.red) < 40 && std::abs(pixel.green - colour.green) < 40 &&
                        std::abs(pixel.blue - colour.blue) < 40;
      count += near ? 1 : 0;
    }
    return count;
  }

  TempFolder show_;
  TempFolder working_folder_;
  ScopedWorkingFolder working_{working_folder_.path()};
  ScopedContentModel model_;
};

// A picture is at least a few hundred pixels of a 320 x 240 frame.
constexpr int kSomePictures = 500;

TEST_F(PoolVisitsGL, APoolShownAsPicturesAndAsTheToolSetsBackgroundIsPackedOnceAndShown) {
  WritePhotos(show_, "Sea", kOrange, 4);
  show_.WriteFile("show.txt", "title=Sea\n");
  show_.WriteFile("sets.txt", "*Start||Sea||||0|0\nSea|Sea||1||0|0|0\n");
  const std::string content = show_ / "show.qlw";
  {
    const ScopedContentModel packing;  // the packer's model goes before the player reads the file
    ASSERT_EQ(PackShow(show_.path(), content), "");
  }
  // The working folder holds no Pictures/Sea to fall back on.
  Start(content);
  SwitchToolSetToNextSet();
  ASSERT_EQ(CurrentSet, FindSet("Sea"));
  FramesUntilPlaced();
  EXPECT_EQ(CurrentSet->sprites->Count(), 4);
  EXPECT_GT(PixelsOf(kOrange), kSomePictures);
  // The tool set still has the pool as its background for between the sets.
  EXPECT_FALSE(ToolSet->backgrounds->IsEmpty());
}

TEST_F(PoolVisitsGL, AFolderPoolShowsItsPicturesAtEveryVisitOfItsSet) {
  WritePhotos(working_folder_, "Trip", kOrange, 3);
  WritePhotos(working_folder_, "Dunes", kBlue, 3);
  FixtureBytes bytes;
  bytes.Int(3).Str("Folders").Str("Tests").Str("2026").Str("").Str("").Str("");
  bytes.Int(0);
  bytes.Int(3);
  AppendSet(bytes, MakeSet([](FixtureSet& s) {
              s.toolSet = 1;
              s.name = "Tools";
              s.nextSet = "A";
            }));
  for (const auto& set : {std::pair{"A"s, "Trip"s}, {"B"s, "Dunes"s}}) {
    AppendSet(bytes, MakeSet([&set](FixtureSet& s) {
                s.name = set.first;
                s.pictures = set.second;
                s.shapes = "1";
                s.viewDuration = 0;
              }));
  }
  bytes.Int(0);  // no pools in the file: the sets' pools are folders
  bytes.Int(0);
  const std::string content = show_ / "show.qlw";
  bytes.Save(content);
  Start(content);
  SwitchToolSetToNextSet();
  for (const char* visit : {"A", "B", "A", "B", "A"}) {
    SCOPED_TRACE("visit of "s + visit);
    if (CurrentSet->name != visit) FindSet(visit)->LoadSet();
    FramesUntilPlaced();
    EXPECT_EQ(CurrentSet->sprites->Count(), 3);
    EXPECT_GT(PixelsOf(visit == "A"s ? kOrange : kBlue), kSomePictures);
  }
}

}  // namespace
