// The settings window on a real (virtual) display, driven from inside: its
// widgets, preselection, a choice, and the save on every way of closing.
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl_Choice.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include "platform/desktop/file_system.h"
#include "player/app/shared_state.h"
#include "player/desktop/gui_widgets.h"
#include "player/desktop/settings.h"
#include "player/desktop/settings_window.h"
#include "support/temp_folder.h"

namespace {

// Collects the window's direct children of type T in the order they were added, so choices[0] is
// the first row; widgets inside groups are not searched.
template <class T>
std::vector<T*> Children(Fl_Window& window) {
  std::vector<T*> found;
  for (int i = 0; i < window.children(); ++i) {
    if (auto* child = dynamic_cast<T*>(window.child(i))) found.push_back(child);
  }
  return found;
}

// Returns the first direct child whose label equals the text; children without a label are
// skipped, because comparing with a null pointer would be undefined.
Fl_Widget* Labelled(Fl_Window& window, const std::string& label) {
  for (int i = 0; i < window.children(); ++i) {
    const char* text = window.child(i)->label();
    if (text && label == text) return window.child(i);
  }
  return nullptr;
}

struct SettingsWindowFixture : ::testing::Test {
  TempFolder folder;
  ScopedUserFolders users{folder.path()};
  ScopedWorkingFolder cwd{folder.path()};
  // Where the dialog's save lands, since the temporary working folder holds no Config.cfg.
  const std::string saved = folder / "config/Vistaloom Player/Config.cfg";

  // ShowSettingsDialog reads and writes the global Settings, so each test starts from a default
  // one.
  void SetUp() override { Settings = std::make_shared<TSettings>(); }
  void TearDown() override {
    // The hook is cleared so a later dialog never runs a lambda that captured this test's locals.
    SetShownWindowHook(nullptr);
    Settings.reset();
    ResetSharedState();
  }
};

}  // namespace

TEST_F(SettingsWindowFixture, ShowsTheRowsAndSavesTheChoiceOnDone) {
  Settings->textureLevel = 4;
  Settings->autoSpriteTime = 0;  // replaced by the time in force
  // The time in force, 15000 ms, is what the sprite-time row must preselect, at index 6.
  autoSpriteTime = 15000;
  bool inspected = false;
  // The hook runs once the window is shown and ShowSettingsDialog returns only after the window
  // closes, so every check and choice happens inside it.
  SetShownWindowHook([&](Fl_Window& window) {
    inspected = true;
    EXPECT_STREQ(window.label(), "Vistaloom Player Settings");
    EXPECT_EQ(window.w(), 559);
    EXPECT_EQ(window.h(), 250);
    const auto choices = Children<Fl_Choice>(window);
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0]->x(), 10 + 182);
    EXPECT_EQ(choices[0]->y(), 16);
    EXPECT_EQ(choices[1]->y(), 56);
    EXPECT_EQ(choices[3]->w(), 125);
    EXPECT_STREQ(choices[1]->tooltip(), "The amount of video memory available to your graphics card.");
    EXPECT_STREQ(choices[0]->menu()[0].label(), "[System Default]");
    EXPECT_EQ(choices[0]->value(), 0);         // no mode chosen: the system default
    EXPECT_EQ(choices[1]->value(), 0);         // 128 MB
    EXPECT_EQ(choices[2]->value(), 3);         // level 4
    EXPECT_EQ(choices[3]->value(), 6);         // 15 seconds
    EXPECT_EQ(choices[1]->size(), 5 + 1);      // five items and the menu's end mark
    const auto done = Children<Fl_Return_Button>(window);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_STREQ(done[0]->label(), "Done");
    EXPECT_EQ(done[0]->x(), 449);
    EXPECT_EQ(done[0]->y(), 202);
    Fl_Widget* link = Labelled(window, "Click Here for More Info on Vistaloom");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->x(), 10);
    EXPECT_EQ(link->w(), 439);
    EXPECT_EQ(link->h(), 32);

    // Setting a value in code fires no callback, so do_callback passes each choice on as a user's
    // pick would.
    choices[1]->value(4);  // 2 GB
    choices[1]->do_callback();
    choices[3]->value(13);  // 120 seconds
    choices[3]->do_callback();
    done[0]->do_callback();
  });
  ShowSettingsDialog();
  ASSERT_TRUE(inspected);
  EXPECT_EQ(Settings->targetVRAM, 2147483648u);
  EXPECT_EQ(TargetVideoMemory, 2147483648);
  EXPECT_EQ(Settings->autoSpriteTime, 120000);
  ASSERT_EQ(FileSize(saved), 28);
  // The 2 GB choice is 2147483648, which is 00 00 00 80 low byte first at bytes 20 to 23.
  EXPECT_EQ(folder.ReadFile("config/Vistaloom Player/Config.cfg").substr(20, 4), std::string("\0\0\0\x80", 4));
}

TEST_F(SettingsWindowFixture, TheCloseBoxSavesToo) {
  // Running the window's own callback is what the close box does; the settings must still be
  // saved.
  SetShownWindowHook([](Fl_Window& window) { window.do_callback(); });
  ShowSettingsDialog();
  EXPECT_EQ(FileSize(saved), 28);
}
