// The show packer as a show maker meets it: what it packs and what it skips
// (and says so), errors that name the file at fault, no partial output, its
// progress, and the vistaloom-pack program's quiet and verbose runs.
#include "show_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

using Skips = std::vector<std::pair<std::string, std::string>>;

const std::string kOtherKind =
    "a kind of picture the player cannot show (it shows .jpg, .jpeg, .png and .bmp pictures)";

// A show folder with the one set "Sea" on the pool "Sea".
struct ShowFolder : ::testing::Test {
  TempFolder folder;
  const std::string show = folder / "show";
  const std::string output = folder / "out/show.qlw";

  void SetUp() override {
    SetLogLevel(0);
    CreateDirectories(show + "/Pictures/Sea");
    CreateDirectories(folder / "out");
    folder.WriteFile("show/show.txt", "title=Sea pictures\n");
    folder.WriteFile("show/sets.txt", "Sea|Sea||1||10000|0|0\n");
  }
  void TearDown() override { SetContentStream(nullptr, ""); }

  void Picture(const std::string& name) const {
    const auto pixmap = TPixmap::Create(40, 30);
    pixmap->Fill(20, 90, 160, 255);
    const auto stream = TStream::OpenWrite(show + "/Pictures/Sea/" + name);
    ASSERT_TRUE(stream && SavePixmapPng(*pixmap, *stream, 1));
  }
  void File(const std::string& name, const std::string& bytes) const {
    folder.WriteFile("show/Pictures/Sea/" + name, bytes);
  }
  std::vector<std::string> OutputFolder() const { return ReadDirectory(folder / "out"); }
};

TEST_F(ShowFolder, PacksThePicturesAndReportsWhatItSkips) {
  Picture("a.png");
  Picture("b.png");
  File("a.txt", "The first picture");
  File("c.webp", "RIFF....WEBPVP8 ");
  File("notes.doc", "minutes of the meeting");
  File(".hidden", "");
  Skips skipped;
  std::vector<std::pair<int32_t, int32_t>> progress;
  PackOptions options;
  options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };
  options.progress = [&](int32_t done, int32_t total) { progress.emplace_back(done, total); };

  EXPECT_EQ(PackShow(show, output, options), "");
  EXPECT_EQ(skipped, (Skips{{"Pictures/Sea/c.webp", kOtherKind}, {"Pictures/Sea/notes.doc", "not a picture"}}));
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}}));
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});
  PoolList.Clear();  // the packer's; the player reads its own
  ASSERT_TRUE(LoadWrapper(output));
  ASSERT_EQ(PoolList.Count(), 1);
  EXPECT_EQ(PoolList.First()->files.size(), 2u);
}

// A failed pack names the file at fault and why, and leaves the output as it
// was: no partial file in its place, nothing beside it.
TEST_F(ShowFolder, AFailedPackNamesTheFileAndLeavesNoPartialOutput) {
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"Notes.jpg", "minutes of the meeting", "Pictures/Sea/Notes.jpg: not a picture"},
      // A picture's first bytes, then nothing the decoder can use.
      {"cut.png", std::string("\x89PNG\r\n\x1a\n", 8) + "broken off",
       "Pictures/Sea/cut.png: could not be read as a picture"},
      {"only.webp", "RIFF....WEBPVP8 ", "pool Sea has no pictures to pack (every file in it was skipped)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteFile("out/show.qlw", "the show packed before");
    File(c.name, c.bytes);
    if (std::string(c.name) != "only.webp") Picture("a.png");
    EXPECT_EQ(PackShow(show, output), c.error);
    EXPECT_EQ(folder.ReadFile("out/show.qlw"), "the show packed before");
    EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});
    for (const auto& name : ReadDirectory(show + "/Pictures/Sea"))
      std::remove((show + "/Pictures/Sea/" + name).c_str());
  }
}

// vistaloom-pack says nothing on success unless it skips a file; -v shows the
// writer's line for every picture.
TEST_F(ShowFolder, ThePackerIsQuietUnlessToldOtherwise) {
  Picture("a.png");
  File("c.webp", "RIFF....WEBPVP8 ");
  const std::string packer = std::string(VISTALOOM_BINARY_DIR) + "/tools/vistaloom-pack";
  const ProcessResult quiet = RunProcess({packer, show, output}, folder.path());
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "vistaloom-pack: Pictures/Sea/c.webp: skipped, " + kOtherKind + "\n");

  const ProcessResult verbose = RunProcess({packer, "-v", show, output}, folder.path());
  EXPECT_EQ(verbose.exit_code, 0) << verbose.err;
  EXPECT_NE(verbose.out.find("Wrapping file 1/1 " + show + "/Pictures/Sea/a.png"), std::string::npos) << verbose.out;

  File("Notes.jpg", "minutes of the meeting");
  const ProcessResult failed = RunProcess({packer, show, output}, folder.path());
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("vistaloom-pack: Pictures/Sea/Notes.jpg: not a picture\n"), std::string::npos)
      << failed.err;

  EXPECT_EQ(RunProcess({packer, show}, folder.path()).exit_code, 2);
}

}  // namespace
