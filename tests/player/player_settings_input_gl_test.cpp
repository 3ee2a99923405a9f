// The whole program started without a show: it opens the settings window, a
// click on "Done" closes it, the settings are saved and the program ends with 0.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

TEST(PlayerSettingsInput, WithoutAShowTheSettingsWindowIsShownAndSavedOnDone) {
  TempFolder folder;
  const std::map<std::string, std::string> environment = {{"HOME", folder / "home"},
                                                          {"XDG_CONFIG_HOME", folder / "config"},
                                                          {"XDG_DATA_HOME", folder / "data"},
                                                          {"SDL_AUDIODRIVER", "dummy"},
                                                          {"PATH", "/nonexistent"}};
  auto player =
      std::async(std::launch::async, [&] { return RunProcess({PlayerExecutable()}, folder.path(), environment, 40); });
  const ProcessResult found = RunProcess(
      {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vistaloom Player Settings$"}, "/", {}, 30);
  const std::string id = found.out.substr(0, found.out.find('\n'));
  ASSERT_FALSE(id.empty()) << "the settings window never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RunProcess({"/usr/bin/xdotool", "mousemove", "--window", id, "499", "218"}, "/");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RunProcess({"/usr/bin/xdotool", "click", "1"}, "/");
  const ProcessResult r = player.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FileSize(folder / "config/Vistaloom Player/Config.cfg"), 28);
  // The association was registered on the way, below the user's own folders only.
  EXPECT_EQ(FileType(folder / "data/applications/vistaloom-qlw.desktop"), FileKind::kFile);
  EXPECT_EQ(FileType(folder / "config/Vistaloom Player/registry"), FileKind::kFile);
}
