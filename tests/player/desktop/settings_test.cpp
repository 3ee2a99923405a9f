// The settings file: where it lives, what a missing, short or foreign file
// gives, the exact bytes saved, and the shape budget the settings make.
#include "player/desktop/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/desktop/file_system.h"
#include "platform/desktop/volume.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "support/temp_folder.h"

namespace {

// Builds the four bytes of value low byte first, so Int(1024) gives 00 04 00 00 whatever the
// host's byte order; the tests compare saved files against these strings byte for byte.
std::string Int(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Joins seven four-byte fields in the order version, width, height, hertz, level, vram, sprite
// time, which gives the 28-byte file; the width sits at byte 4 and the vram at byte 20.
std::string File(uint32_t version, uint32_t width, uint32_t height, uint32_t hertz, uint32_t level, uint32_t vram,
                 uint32_t sprite_time) {
  return Int(version) + Int(width) + Int(height) + Int(hertz) + Int(level) + Int(vram) + Int(sprite_time);
}

// A temp folder as working folder and user folders; the settings go to config/.
struct SettingsFixture : ::testing::Test {
  // Declared before users and cwd, which take its path, so it is built before them and, since
  // members are destroyed in reverse order, removed only after both are gone.
  TempFolder folder;
  ScopedUserFolders users{folder.path()};
  ScopedWorkingFolder cwd{folder.path()};
  // Where the settings land when the working folder holds no Config.cfg; the tests write or remove
  // this path to set up each case.
  const std::string user_file = folder / "config/Vistaloom Player/Config.cfg";

  // Clears the globals that LoadSettings and ApplySettingsForDesktop set, so one test's values do
  // not reach the next.
  void TearDown() override {
    ResetSharedState();
    ResetShapeTable();
    Settings.reset();
  }
};

// A volume driver that cannot name the application-data folder.
struct NoAppFolder : TLinuxVolume {
  // The empty name is how this driver says there is no application-data folder; the test expects
  // the working folder then, not a folder built under the root from an empty prefix.
  std::string GetUserAppDir() override { return ""; }
};

// Copied into AllowedShapes before InitShapeTable; entries 5 and 19 are zero, and the apply test
// expects those two counts to stay unlowered.
constexpr std::array<int32_t, 20> kAllowed = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0};

}  // namespace

// Every case with too few bytes reads as a first run with defaults, while a full-length file of
// another version is not a first run but still keeps every default; extra bytes after the 28 are
// ignored.
TEST_F(SettingsFixture, MissingShortForeignAndValidFiles) {
  struct Case {
    const char* what;
    bool write;
    std::string bytes;
    int32_t first_run;
    int32_t width, level;
    uint32_t vram;
    int32_t sprite_time;
  };
  // The 27-byte case cuts only the last byte of the sprite time, yet the width reads as 0 rather
  // than 800, so one missing byte rejects the whole file.
  const std::vector<Case> cases = {
      {"missing", false, "", 1, 0, 3, 134217728, 5000},
      {"empty", true, "", 1, 0, 3, 134217728, 5000},
      {"27 bytes", true, File(1, 800, 600, 60, 2, 1, 9).substr(0, 27), 1, 0, 3, 134217728, 5000},
      {"version 2", true, File(2, 800, 600, 60, 2, 1, 9), 0, 0, 3, 134217728, 5000},
      {"valid", true, File(1, 800, 600, 75, 4, 536870912, 30000), 0, 800, 4, 536870912, 30000},
      {"2048 MB", true, File(1, 0, 0, 0, 5, 2147483648u, 1000), 0, 0, 5, 2147483648u, 1000},
      {"longer than needed", true, File(1, 1, 2, 3, 1, 7, 8) + "tail", 0, 1, 1, 7, 8},
  };
  for (const Case& c : cases) {
    // Removing first makes the missing case real and keeps each case from reading the file left by
    // the one before it.
    std::remove(user_file.c_str());
    if (c.write) folder.WriteFile("config/Vistaloom Player/Config.cfg", c.bytes);
    const auto settings = TSettings::LoadSettings();
    EXPECT_EQ(settings->firstRun, c.first_run) << c.what;
    EXPECT_EQ(settings->screenWidth, c.width) << c.what;
    EXPECT_EQ(settings->textureLevel, c.level) << c.what;
    EXPECT_EQ(settings->targetVRAM, c.vram) << c.what;
    EXPECT_EQ(settings->autoSpriteTime, c.sprite_time) << c.what;
  }
}

TEST_F(SettingsFixture, TextureLevelOutsideZeroToFiveReadsAsThree) {
  // The stored level is unsigned: 6, 64 and 0xFFFFFFFF read as 3, while 0 and 5 are kept, so both
  // ends of the range are inclusive.
  const std::vector<std::pair<uint32_t, int32_t>> cases = {{0, 0}, {1, 1}, {5, 5}, {6, 3}, {0xFFFFFFFF, 3}, {64, 3}};
  for (const auto& [stored, read] : cases) {
    folder.WriteFile("config/Vistaloom Player/Config.cfg", File(1, 0, 0, 0, stored, 0, 0));
    TSettings settings;
    // Refresh returns 1 on a good read; each pass rewrites the same file, so only that pass's
    // level is read.
    ASSERT_EQ(settings.Refresh(), 1);
    EXPECT_EQ(settings.textureLevel, read) << stored;
  }
}

TEST_F(SettingsFixture, SavesTheExact28BytesThroughARename) {
  TSettings settings;
  settings.screenWidth = 1920;
  settings.screenHeight = 1080;
  settings.screenRefresh = 60;
  settings.textureLevel = 4;
  settings.targetVRAM = 2147483648u;
  settings.autoSpriteTime = 45000;
  // firstRun is not one of the seven saved fields; the 1 at the start of the expected bytes is the
  // version.
  settings.firstRun = 1;
  ASSERT_EQ(settings.Save(), 1);
  // 2147483648 in the vram slot checks that a value above the signed 32-bit range is written
  // unchanged.
  EXPECT_EQ(folder.ReadFile("config/Vistaloom Player/Config.cfg"), File(1, 1920, 1080, 60, 4, 2147483648u, 45000));
  // Only Config.cfg is listed, so the temporary file written before the rename is gone once Save
  // succeeds.
  EXPECT_EQ(ReadDirectory(folder / "config/Vistaloom Player"), std::vector<std::string>{"Config.cfg"});
  struct stat info {};
  ASSERT_EQ(stat((folder / "config/Vistaloom Player").c_str(), &info), 0);
  // The created settings folder is open to its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A fresh object reads the file back, so the unsigned vram and the sprite time survive the round
  // trip.
  TSettings again;
  ASSERT_EQ(again.Refresh(), 1);
  EXPECT_EQ(again.targetVRAM, 2147483648u);
  EXPECT_EQ(again.autoSpriteTime, 45000);
}

TEST_F(SettingsFixture, CreatesTheSettingsFolderWithItsMissingParents) {
  const std::string deep = folder / "new/deeper/config";
  // setenv changes XDG_CONFIG_HOME for the whole process; ConfigPath appends the settings folder
  // and file name to it, and Save must create new, deeper and config as well.
  setenv("XDG_CONFIG_HOME", deep.c_str(), 1);
  EXPECT_EQ(ConfigPath(), deep + "/Vistaloom Player/Config.cfg");
  TSettings settings;
  ASSERT_EQ(settings.Save(), 1);
  // 28 bytes are the seven four-byte fields.
  EXPECT_EQ(FileSize(deep + "/Vistaloom Player/Config.cfg"), 28);
}

TEST_F(SettingsFixture, AFileInTheWorkingFolderIsReadAndWrittenThere) {
  folder.WriteFile("Config.cfg", File(1, 640, 480, 50, 1, 0, 0));
  // A Config.cfg already in the working folder wins: ConfigPath gives the bare relative name, and
  // Save rewrites that file, not the one in the user folder.
  EXPECT_EQ(ConfigPath(), "Config.cfg");
  const auto settings = TSettings::LoadSettings();
  EXPECT_EQ(settings->screenWidth, 640);
  settings->screenWidth = 1024;
  ASSERT_EQ(settings->Save(), 1);
  EXPECT_EQ(folder.ReadFile("Config.cfg").substr(4, 4), Int(1024));
  EXPECT_EQ(FileType(user_file), FileKind::kNone);
  EXPECT_EQ(FileType(folder / "config/Vistaloom Player"), FileKind::kFolder);
}

TEST_F(SettingsFixture, WithoutAnApplicationDataFolderTheWorkingFolderIsUsed) {
  UseVolumeDriver(std::make_shared<NoAppFolder>());
  // An empty application-data folder also sends the path to the working folder.
  EXPECT_EQ(ConfigPath(), "Config.cfg");
  TSettings settings;
  const int32_t saved = settings.Save();
  // The default driver is put back right after Save, so the checks below run with it.
  UseVolumeDriver(nullptr);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(FileSize(folder / "Config.cfg"), 28);
  // Nothing was made at the root from the empty folder name.
  EXPECT_EQ(FileType("/Vistaloom Player"), FileKind::kNone);
}

TEST_F(SettingsFixture, AFailedSaveReportsZeroAndLeavesNoTemporaryFile) {
  // With a folder at the file's own path the rename fails; Save returns 0, and the listing shows
  // that only the folder remains, not the temporary file.
  CreateDirectories(user_file);  // a folder where the file should go: the rename fails
  TSettings settings;
  EXPECT_EQ(settings.Save(), 0);
  EXPECT_EQ(ReadDirectory(folder / "config/Vistaloom Player"), std::vector<std::string>{"Config.cfg"});
}

// A save killed before its rename leaves "Config.cfg.<pid>.tmp"; the next save
// removes those of processes that are gone and leaves every other file alone.
TEST_F(SettingsFixture, ASaveRemovesTheTemporaryFilesOfProcessesThatAreGone) {
  // A child that exits at once and is reaped leaves a pid with no running process, which names the
  // stale temporary file.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string settings_folder = folder / "config/Vistaloom Player";
  CreateDirectories(settings_folder);
  const std::string dead = "Config.cfg." + std::to_string(gone) + ".tmp";
  // The parent of the test process is alive, so its temporary file must stay.
  const std::string alive = "Config.cfg." + std::to_string(getppid()) + ".tmp";
  for (const std::string& name :
       {dead, alive, std::string("Config.cfg.12ab.tmp"), "Notes." + std::to_string(gone) + ".tmp"}) {
    folder.WriteFile("config/Vistaloom Player/" + name, "left by a save");
  }
  TSettings settings;
  ASSERT_EQ(settings.Save(), 1);
  std::vector<std::string> kept = {"Config.cfg", "Config.cfg.12ab.tmp", alive,
                                   "Notes." + std::to_string(gone) + ".tmp"};
  // The expected names are sorted to match the order ReadDirectory is compared in.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(ReadDirectory(settings_folder), kept);
}

TEST(ShapeBudget, WorkedExampleAndSmallBudgets) {
  // The same two budgets come back as ElementCap 446 and 47 in the apply test, so a change to the
  // formula shows in both.
  EXPECT_EQ(ShapeBudget(134217728, 2, 1920, 1080), 446);
  EXPECT_EQ(ShapeBudget(67108864, 3, 1920, 1080), 47);
  // Below the desktop's own buffers the count would be negative or 0.
  EXPECT_EQ(ShapeBudget(16777216, 2, 1920, 1080), 1);
  EXPECT_EQ(ShapeBudget(17244160, 2, 1920, 1080), 1);
  EXPECT_EQ(ShapeBudget(0, 5, 16384, 16384), 1);       // the reserve no longer fits in 32 bits
  EXPECT_EQ(ShapeBudget(4294967295, 1, 0, 0), 65526);  // float32 rounds 4294311935 up to 65526 x 65536
}

// Each apply copies the level and vram into TextureLevel and TargetVideoMemory, stores the budget
// in ElementCap, and caps the counts of allowed shapes at it.
TEST_F(SettingsFixture, ApplySettingsSetsTheBudgetGlobalsAndLowersAllowedShapes) {
  AllowedShapes = kAllowed;
  InitShapeTable();
  // Only the level is set here, yet TargetVideoMemory comes out as 134217728, the vram a default
  // TSettings holds.
  Settings = std::make_shared<TSettings>();
  Settings->textureLevel = 2;
  ApplySettingsForDesktop(1920, 1080);
  EXPECT_EQ(ElementCap, 446);
  EXPECT_EQ(TextureLevel, 2);
  EXPECT_EQ(TargetVideoMemory, 134217728);
  // 400 is already below the cap of 446, so it is kept.
  EXPECT_EQ(ShapeMaxCount[4], 400);

  Settings->targetVRAM = 67108864;
  Settings->textureLevel = 3;
  ApplySettingsForDesktop(1920, 1080);
  EXPECT_EQ(ElementCap, 47);
  EXPECT_EQ(ShapeMaxCount[1], 47);
  EXPECT_EQ(ShapeMaxCount[2], 40);     // smaller counts stay
  EXPECT_EQ(ShapeMaxCount[5], 25);     // not allowed
  EXPECT_EQ(ShapeMaxCount[19], 1000);  // not allowed

  // A bigger budget never raises a lowered count again.
  Settings->targetVRAM = 2147483648u;
  ApplySettingsForDesktop(1920, 1080);
  EXPECT_EQ(TargetVideoMemory, 2147483648);
  EXPECT_EQ(ShapeMaxCount[1], 47);

  // 8388608 is below 16777216, where the budget already clamps to 1, so every allowed count drops
  // to 1.
  Settings->targetVRAM = 8388608;
  ApplySettingsForDesktop(1920, 1080);
  EXPECT_EQ(ElementCap, 1);
  EXPECT_EQ(ShapeMaxCount[4], 1);
}

TEST_F(SettingsFixture, ZeroValuesKeepTheBuiltInBudget) {
  Settings = std::make_shared<TSettings>();
  Settings->textureLevel = 0;
  Settings->targetVRAM = 0;
  TargetVideoMemory = 268435456;
  ApplySettingsForDesktop(1920, 1080);
  // A zero level leaves TextureLevel at its built-in 2, and a zero vram leaves the 268435456 set
  // just before.
  EXPECT_EQ(TextureLevel, 2);
  EXPECT_EQ(TargetVideoMemory, 268435456);
  // The cap is worked out from the kept values, not from the zeros.
  EXPECT_EQ(ElementCap, ShapeBudget(268435456, 2, 1920, 1080));
}
