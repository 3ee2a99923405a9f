// The choice of the content file, seen from outside: without a usable argument
// the settings window is due; with no display the settings are saved as they
// are and the program ends with 0.
#include <gtest/gtest.h>

#include "platform/desktop/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {
// Builds an environment in which the player has no display and no sound device. HOME and the XDG
// folders point inside the temporary folder, so the settings file lands under "cfg/deep". Nothing
// here creates "cfg/deep", so the size check on the settings file depends on the player making the
// missing folders itself.
std::map<std::string, std::string> Headless(const TempFolder& folder) {
  return {{"DISPLAY", ""},
          {"HOME", folder / "home"},
          {"XDG_CONFIG_HOME", folder / "cfg/deep"},
          {"XDG_DATA_HOME", folder / "data"},
          {"SDL_AUDIODRIVER", "dummy"}};
}
}  // namespace

// Four cases reach the settings window: a folder, a path with no file behind it, no argument at
// all, and an empty argument. The last two must not log any "Not opening" line.
TEST(LaunchFile, AFolderMissingFileOrNoArgumentLeadsToTheSettingsWindow) {
  TempFolder folder;
  CreateDirectories(folder / "a folder");
  const struct {
    std::vector<std::string> arguments;
    std::string logged;  // why the argument was not opened
  } cases[] = {
      {{folder / "a folder"}, "Not opening \"" + (folder / "a folder") + "\": it is a folder"},
      {{folder / "missing.qlw"}, "Not opening \"" + (folder / "missing.qlw") + "\": there is no such file"},
      {{}, ""},
      {{""}, ""},
  };
  for (const auto& c : cases) {
    // The settings file is removed before each run, so the size check sees the file this run wrote
    // and not the one left by the previous case.
    std::remove((folder / "cfg/deep/Vistaloom Player/Config.cfg").c_str());
    std::vector<std::string> argv = {PlayerExecutable()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult r = RunProcess(argv, folder.path(), Headless(folder));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Without a display the settings window cannot open, yet the run still ends with 0.
    EXPECT_NE(r.err.find("No display to show the settings window on"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Launch Open"), std::string::npos) << r.out;
    if (c.logged.empty()) {
      EXPECT_EQ(r.out.find("Not opening"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.logged), std::string::npos) << r.out;
    }
    // Every case saves the same 28 bytes, so the settings are written unchanged whichever argument
    // led here.
    EXPECT_EQ(FileSize(folder / "cfg/deep/Vistaloom Player/Config.cfg"), 28);
  }
}

TEST(LaunchFile, AnExistingFileIsOpened) {
  TempFolder folder;
  folder.WriteFile("show.qlw", "broken");
  // The relative name resolves against the working folder handed to RunProcess. The file's content
  // "broken" makes loading fail, while the open is still logged and the exit code stays 0.
  const ProcessResult r = RunProcess({PlayerExecutable(), "show.qlw"}, folder.path(), Headless(folder));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Launch Open show.qlw"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Failed to load \"show.qlw\""), std::string::npos) << r.err;
}
