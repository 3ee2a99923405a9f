// The settings window clicked like a user would: find it by its title, keep a
// screenshot for a look, click "Done", and check the saved file.
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <thread>

#include "platform/desktop/file_system.h"
#include "player/app/shared_state.h"
#include "player/desktop/gui_widgets.h"
#include "player/desktop/settings.h"
#include "player/desktop/settings_window.h"
#include "support/run_process.h"
#include "support/temp_folder.h"
#include "support/x_input.h"

namespace {

// Finds the window, takes its picture into the build folder and clicks at
// (x, y) inside it until it closes; returns the window id ("" when it never appeared).
std::string ShootAndClick(const std::string& title, const std::string& picture, int x, int y) {
  const std::string id = WaitForWindow("^" + title + "$", 20);
  if (id.empty()) return "";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // let it draw
  ScreenshotWindow(id, picture);
  ClickUntil(id, x, y, [&] { return !WindowVisible(id); });
  return id;
}

void CloseWindow(void* window) {
  static_cast<Fl_Window*>(window)->do_callback();
}

}  // namespace

TEST(SettingsWindowInput, ClickingDoneClosesAndSaves) {
  TempFolder folder;
  ScopedUserFolders users(folder.path());
  ScopedWorkingFolder cwd(folder.path());
  Settings = std::make_shared<TSettings>();
  Settings->textureLevel = 2;
  // The virtual display reports 1280 x 1024 with no rate: the mode is listed
  // as "1280x1024" and, chosen before at the rate it opens at, preselected.
  Settings->screenWidth = 1280;
  Settings->screenHeight = 1024;
  Settings->screenRefresh = 60;
  // Never hang the run: close the window after a while if the click is lost.
  SetShownWindowHook([](Fl_Window& window) { Fl::add_timeout(30.0, CloseWindow, &window); });
  const std::string picture = std::string(VISTALOOM_BINARY_DIR) + "/artifacts/settings_window.png";
  std::remove(picture.c_str());
  std::string id;
  std::thread user([&] { id = ShootAndClick("Vistaloom Player Settings", picture, 449 + 50, 202 + 16); });
  const auto started = std::chrono::steady_clock::now();
  ShowSettingsDialog();
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  user.join();
  SetShownWindowHook(nullptr);
  Fl::remove_timeout(CloseWindow);
  EXPECT_FALSE(id.empty()) << "the window never appeared";
  EXPECT_LT(seconds, 25.0) << "the click on Done did not close the window";
  EXPECT_EQ(FileSize(folder / "config/Vistaloom Player/Config.cfg"), 28);
  EXPECT_GT(FileSize(picture), 0);
  Settings.reset();
  ResetSharedState();
}
