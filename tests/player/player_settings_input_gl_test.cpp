// The whole program started without a show: it opens the settings window, a
// click on "Done" closes it, the settings are saved and the program ends with 0.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/desktop/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"
#include "support/x_input.h"

TEST(PlayerSettingsInput, WithoutAShowTheSettingsWindowIsShownAndSavedOnDone) {
  TempFolder folder;
  const std::map<std::string, std::string> environment = {{"HOME", folder / "home"},
                                                          {"XDG_CONFIG_HOME", folder / "config"},
                                                          {"XDG_DATA_HOME", folder / "data"},
                                                          {"SDL_AUDIODRIVER", "dummy"},
                                                          {"PATH", "/nonexistent"}};
  auto player =
      std::async(std::launch::async, [&] { return RunProcess({PlayerExecutable()}, folder.path(), environment, 40); });
  const std::string id = WaitForWindow("^Vistaloom Player Settings$", 30);
  ASSERT_FALSE(id.empty()) << "the settings window never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ClickUntil(id, 499, 218, [&] { return !WindowVisible(id); });
  const ProcessResult r = player.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FileSize(folder / "config/Vistaloom Player/Config.cfg"), 28);
  // The association was registered on the way, below the user's own folders only.
  EXPECT_EQ(FileType(folder / "data/applications/vistaloom-qlw.desktop"), FileKind::kFile);
  EXPECT_EQ(FileType(folder / "config/Vistaloom Player/registry"), FileKind::kFile);
}
