// The pictures the build draws and compiles into the program: each one decodes as
// RGBA at the size chosen for its use, looks like what it is for (clear around a
// round button, opaque where it is pasted into a picture), and drawing them again
// gives the very same bytes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/embedded_files.h"
#include "player/program.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool Decode(const EmbeddedFile& file, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data, static_cast<size_t>(file.size))) return false;
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0 && hasAlpha;
}

std::string EmbeddedBytes(const std::string& name) {
  const EmbeddedFile file = FindEmbeddedFile(name);
  return {reinterpret_cast<const char*>(file.data), static_cast<size_t>(file.size)};
}

class Artwork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  static Decoded Load(const std::string& name) {
    Decoded d;
    const EmbeddedFile file = FindEmbeddedFile(name);
    EXPECT_NE(file.data, nullptr) << name;
    if (file.data != nullptr) {
      EXPECT_TRUE(Decode(file, d)) << name;
    }
    return d;
  }
};

struct Expected {
  const char* name;
  int width;
  int height;
};

const Expected kPictures[] = {
    {"Bin/InfoButton.png", 64, 64},
    {"Bin/Exit.png", 128, 128},
    {"Bin/FFRW.png", 64, 64},
    {"Bin/BarBox.png", 32, 256},
    {"Bin/OSDPlay.png", 128, 128},
    {"Bin/OSDPause.png", 128, 128},
    {"Bin/FFRWSpeed.png", 128, 128},
    {"Bin/AAActiveHUD.png", 128, 128},
    {"Bin/AAInactiveHUD.png", 128, 128},
    {"Bin/DetailsButton.png", 64, 64},
    {"Bin/StopSpeaker.png", 128, 128},
    {"Bin/PlaySpeaker.png", 128, 128},
    {"Bin/ShapesWheelLabel.png", 256, 256},
    {"Bin/SetsWheelLabel.png", 256, 256},
    {"Bin/Flash.png", 256, 256},
    {"Bin/MissingThumbnail.png", 256, 256},
    {"Bin/ShapeButtons/Unknown.png", 128, 128},
    {"Bin/ShapeButtons/1.png", 128, 128},
    {"Bin/ShapeButtons/2.png", 128, 128},
    {"Bin/ShapeButtons/3.png", 128, 128},
    {"Bin/ShapeButtons/4.png", 128, 128},
    {"Bin/ShapeButtons/6.png", 128, 128},
    {"Bin/ShapeButtons/7.png", 128, 128},
    {"Bin/ShapeButtons/8.png", 128, 128},
    {"Bin/ShapeButtons/9.png", 128, 128},
    {"Bin/ShapeButtons/10.png", 128, 128},
    {"Bin/ShapeButtons/11.png", 128, 128},
    {"Bin/ShapeButtons/12.png", 128, 128},
    {"Bin/ShapeButtons/14.png", 128, 128},
    {"Bin/ShapeButtons/16.png", 128, 128},
    {"Bin/ShapeButtons/17.png", 128, 128},
    {"Bin/ShapeButtons/18.png", 128, 128},
    {"Bin/VistaloomWheel.png", 1024, 1024},
    {"Bin/Speaker.png", 256, 256},
    {"Bin/DetailsIcon.png", 256, 256},
    {"Bin/VideoIcon.png", 256, 256},
    {"Bin/MissingSequenceLink.png", 256, 256},
    {"Data/ProgressBar.png", 512, 32},
    {"Data/ProgressBarBack.png", 512, 32},
    {"Data/ProgressBarLabel.png", 512, 64},
    {"Data/spark.png", 64, 64},
};

TEST_F(Artwork, EveryPictureDecodesAtItsSize) {
  for (const Expected& e : kPictures) {
    const Decoded d = Load(e.name);
    EXPECT_EQ(d.width, e.width) << e.name;
    EXPECT_EQ(d.height, e.height) << e.name;
  }
}

// Round sprites must be clear in the corners and solid in the middle; the shape
// buttons must differ from one another.
TEST_F(Artwork, RoundButtonsAreClearAroundAndSolidInside) {
  std::vector<std::string> seen;
  for (const Expected& e : kPictures) {
    const std::string name = e.name;
    const bool round = name.starts_with("Bin/ShapeButtons/") || name == "Bin/Exit.png" || name == "Bin/OSDPlay.png" ||
                       name == "Bin/InfoButton.png" || name == "Bin/VistaloomWheel.png";
    if (!round) continue;
    const Decoded d = Load(name);
    if (d.rgba.empty()) continue;
    EXPECT_EQ(d.At(0, 0)[3], 0) << name;
    EXPECT_EQ(d.At(d.width - 1, d.height - 1)[3], 0) << name;
    EXPECT_GT(d.At(d.width / 2, d.height / 2)[3], 60) << name;
    if (name.starts_with("Bin/ShapeButtons/")) {
      const std::string bytes = EmbeddedBytes(name);
      for (const std::string& other : seen) EXPECT_NE(bytes, other) << name;
      seen.push_back(bytes);
    }
  }
}

// The centre button shows what a click does: two bars on the one shown while
// the show runs (item 500, a click pauses), a triangle on the one shown while it
// is paused (item 501, a click plays). Probed where the bars stand and between
// them, in the button's -1..1 square.
TEST_F(Artwork, TheCentreButtonsShowPauseWhileRunningAndPlayWhilePaused) {
  const auto light = [](const Decoded& d, float u, float v) {
    const uint8_t* p = d.At(static_cast<int>((u + 1.0f) / 2.0f * static_cast<float>(d.width)),
                            static_cast<int>((1.0f - v) / 2.0f * static_cast<float>(d.height)));
    return p[0] > 200 && p[3] > 200;
  };
  const Decoded running = Load("Bin/OSDPlay.png");
  const Decoded paused = Load("Bin/OSDPause.png");
  ASSERT_FALSE(running.rgba.empty() || paused.rgba.empty());
  EXPECT_TRUE(light(running, -0.17f, 0.0f) && light(running, 0.17f, 0.0f) && light(running, -0.17f, 0.3f));
  EXPECT_FALSE(light(running, 0.0f, 0.0f));
  EXPECT_TRUE(light(paused, 0.0f, 0.0f) && light(paused, -0.2f, 0.3f));
  EXPECT_FALSE(light(paused, -0.2f, 0.45f) || light(paused, 0.3f, 0.2f));
}

// The icons pasted into a picture's corner are blended with one alpha for the
// whole square, so they must be opaque everywhere.
TEST_F(Artwork, PastedIconsAreOpaqueSquares) {
  for (const char* name : {"Bin/Speaker.png", "Bin/DetailsIcon.png", "Bin/VideoIcon.png"}) {
    const Decoded d = Load(name);
    size_t clear = 0;
    for (size_t i = 3; i < d.rgba.size(); i += 4) clear += d.rgba[i] != 255;
    EXPECT_EQ(clear, 0u) << name;
  }
}

TEST_F(Artwork, SparkIsABrightDotFadingToNothing) {
  const Decoded d = Load("Data/spark.png");
  ASSERT_FALSE(d.rgba.empty());
  const uint8_t* centre = d.At(d.width / 2, d.height / 2);
  EXPECT_GT(centre[3], 240);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(d.At(0, d.height / 2)[3], 0);
  EXPECT_EQ(d.At(d.width / 2, 0)[3], 0);
}

TEST_F(Artwork, DrawingAgainGivesTheSameBytes) {
  TempFolder folder;
  folder.WriteFile("font.ttf", EmbeddedBytes("Bin/LiberationSans-Bold.ttf"));
  const std::vector<std::string> names{"Bin/ShapesWheelLabel.png", "Bin/ShapeButtons/14.png", "Data/spark.png",
                                       "Data/ProgressBarLabel.png"};
  std::vector<std::string> argv{std::string(VISTALOOM_BINARY_DIR) + "/tools/make_artwork", "--font",
                                folder / "font.ttf", folder / "out"};
  argv.insert(argv.end(), names.begin(), names.end());
  const ProcessResult result = RunProcess(argv, folder.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const std::string& name : names) EXPECT_EQ(folder.ReadFile("out/" + name), EmbeddedBytes(name)) << name;
}

TEST_F(Artwork, UnknownNamesAndAMissingFontAreRefused) {
  TempFolder folder;
  const std::string tool = std::string(VISTALOOM_BINARY_DIR) + "/tools/make_artwork";
  EXPECT_NE(RunProcess({tool, folder / "out", "Bin/Exit.png"}, folder.path()).exit_code, 0);
  EXPECT_NE(RunProcess({tool, "--font", folder / "none.ttf", folder / "out", "Bin/Exit.png"}, folder.path()).exit_code,
            0);
  folder.WriteFile("font.ttf", EmbeddedBytes("Bin/LiberationSans-Bold.ttf"));
  EXPECT_NE(
      RunProcess({tool, "--font", folder / "font.ttf", folder / "out", "Bin/Nothing.png"}, folder.path()).exit_code, 0);
}

}  // namespace
