// The real player, given one key while a set loads its pictures: Escape ends
// the show once the load is done (the run loop ends, the settings are saved,
// exit code 0), Ctrl+Q and Alt+F4 end the program at once with code 0 and save
// nothing. Back from the info box, in the second play cycle, one Escape ends
// the show too. Each key is pressed once, with xdotool, on an X server of its
// own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "player/content_bytes_support.h"
#include "support/run_process.h"
#include "support/temp_folder.h"
#include "support/x_input.h"

namespace {

// A background pool built on the main thread, under the loading bar: about
// five seconds here for its pictures, so a key pressed as its build starts
// comes well before it ends. The show's other background pool is small.
struct Load {
  std::string pool;
  int pictures;
  int setsLoaded;  // when it starts, the sets loaded so far included
  std::string Started() const { return "Element load of " + std::to_string(pictures) + " pics"; }
  std::string Ended() const { return "Pool " + pool + " prepared"; }
};
constexpr int kFewPictures = 3;
// The tool set's backgrounds, at start-up before the first set.
const Load kStartUp{"Dusk", 300, 0};
// Set B's backgrounds, at the set change from A as A's view time ends.
const Load kSetChange{"Dawn", 301, 2};

void AddPool(FixtureBytes& bytes, const std::string& name, int pictures) {
  bytes.Int(1).Str(name).Int(0).Int(pictures);
  for (int i = 0; i < pictures; ++i) {
    bytes.Image(TinyPng(64, 48, static_cast<uint8_t>(i * 7), 90, static_cast<uint8_t>(255 - i * 3)));
  }
}

// The tool set's backgrounds (Dusk) load at start-up; the show starts with set
// A, which shows its pictures for a second and hands over to B, whose
// backgrounds (Dawn) load at that set change. The load given is the long one.
void WriteShow(const std::string& path, const Load& slow) {
  FixtureBytes bytes;
  bytes.Int(3).Str("Keys").Str("Tests").Str("2026").Str("").Str("").Str("");
  bytes.Int(0);
  const auto set = [](const std::string& name, const std::string& backgrounds, const std::string& next) {
    return MakeSet([&](FixtureSet& s) {
      s.name = name;
      s.pictures = "Photos";
      s.backgrounds = backgrounds;
      s.shapes = "1";
      s.times = "1000";
      s.viewDuration = 1000;
      s.nextSet = next;
    });
  };
  const FixtureSet tools = MakeSet([](FixtureSet& s) {
    s.toolSet = 1;
    s.name = "Tools";
    s.backgrounds = kStartUp.pool;
    s.nextSet = "A";
  });
  bytes.Int(3);
  for (const auto& s : {tools, set("A", "", "B"), set("B", kSetChange.pool, "A")}) AppendSet(bytes, s);
  bytes.Int(3);
  AddPool(bytes, "Photos", 4);
  for (const Load& load : {kStartUp, kSetChange}) {
    AddPool(bytes, load.pool, load.pool == slow.pool ? load.pictures : kFewPictures);
  }
  bytes.Int(0);
  bytes.Save(path);
}

int Count(const std::string& text, const std::string& line) {
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

// True once the player's output holds the line; false when it ended first or
// the time ran out.
bool WaitForOutput(const TempFolder& folder, pid_t pid, const std::string& line, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (Count(folder.ReadFile("out.txt"), line) > 0) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// One press of the keys (xdotool's names) in the player's window.
int Press(pid_t pid, const std::string& keys) {
  const std::string window = "$(xdotool search --sync --pid " + std::to_string(pid) + " | head -n1)";
  return std::system(("xdotool windowfocus --sync " + window + " key " + keys).c_str());
}

bool SettingsSaved(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (entry.path().filename() == "Config.cfg") return true;
  }
  return false;
}

// Presses the keys once while the load runs. Escape (endsTheShow) ends the
// show: the run loop ends and the settings are saved; the others end the
// program at once.
void PressDuringLoad(const std::string& keys, const Load& load, bool endsTheShow) {
  TempFolder folder;
  WriteShow(folder / "show.qlw", load);
  const pid_t pid = StartPlayer(folder, "show.qlw");
  ASSERT_GT(pid, 0);
  const bool started = WaitForOutput(folder, pid, load.Started(), 90);
  const bool underWay = started && Count(folder.ReadFile("out.txt"), load.Ended()) == 0;
  if (!underWay) kill(pid, SIGKILL);
  ASSERT_TRUE(started) << folder.ReadFile("out.txt") << folder.ReadFile("err.txt");
  ASSERT_TRUE(underWay) << "the load was over before the key";
  EXPECT_EQ(Press(pid, keys), 0);

  // A key the load dropped leaves the show running: it is ended here.
  EXPECT_EQ(WaitForExit(pid, 60), 0) << folder.ReadFile("err.txt");
  const std::string out = folder.ReadFile("out.txt");
  if (endsTheShow) {
    EXPECT_EQ(Count(out, "Ended run..."), 1) << out;
    EXPECT_EQ(Count(out, "- 3D Ended Cleanly"), 1) << out;
    EXPECT_TRUE(SettingsSaved(folder));
  } else {
    EXPECT_EQ(Count(out, "Ended run..."), 0) << out;
    EXPECT_FALSE(SettingsSaved(folder));
  }
  // The show went no further than the set it was loading (at start-up, the
  // first set loads once the tool set's pictures stopped).
  EXPECT_LE(Count(out, "+ Loading set display for: "), std::max(load.setsLoaded, endsTheShow ? 1 : 0)) << out;
}

TEST(KeysDuringLoads, OneEscapeAtStartUpEndsTheShow) {
  PressDuringLoad("Escape", kStartUp, true);
}
TEST(KeysDuringLoads, OneEscapeAtASetChangeEndsTheShow) {
  PressDuringLoad("Escape", kSetChange, true);
}
TEST(KeysDuringLoads, CtrlQAtStartUpEndsTheProgramAtOnce) {
  PressDuringLoad("ctrl+q", kStartUp, false);
}
TEST(KeysDuringLoads, AltF4AtASetChangeEndsTheProgramAtOnce) {
  PressDuringLoad("alt+F4", kSetChange, false);
}

// Where the info button stands on a display of that size: the on-screen items
// lie on a plane 2 units wide across the display, the button 0.02875 units in
// from the bottom-right corner.
std::pair<int, int> InfoButtonOnScreen(int width, int height) {
  const int in = static_cast<int>(0.014375 * width);
  return {width - in, height - in};
}

// One Escape ends the second play cycle, after the info box's "Play": no load
// or flush at the cycle's start may take it.
TEST(KeysDuringLoads, OneEscapeInTheSecondPlayCycleEndsTheShow) {
  TempFolder folder;
  const Load none{"", 0, 0};  // no slow load: both backgrounds pools are small
  WriteShow(folder / "show.qlw", none);
  const pid_t pid = StartPlayer(folder, "show.qlw");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForOutput(folder, pid, "Starting run...", 90)) << folder.ReadFile("err.txt");

  // The info button, clicked until the run loop ends for the box.
  const std::string show = WaitForWindow("^Vistaloom Player$");
  ASSERT_NE(show, "");
  const auto [x, y] = InfoButtonOnScreen(1280, 1024);
  const bool left = ClickUntil(
      show, x, y, [&] { return Count(folder.ReadFile("out.txt"), "Ended run...") > 0; }, 60);
  if (!left) kill(pid, SIGKILL);
  ASSERT_TRUE(left) << folder.ReadFile("out.txt");

  // "Play" is the box's default button.
  const std::string box = WaitForWindow("^Keys Info$");
  ASSERT_NE(box, "");
  EXPECT_EQ(std::system(("xdotool windowfocus --sync " + box + " key Return").c_str()), 0);
  const bool again = [&] {
    for (int i = 0; i < 9000; ++i) {
      if (Count(folder.ReadFile("out.txt"), "Starting run...") == 2) return true;
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }();
  if (!again) kill(pid, SIGKILL);
  ASSERT_TRUE(again) << folder.ReadFile("out.txt");

  const std::string second = WaitForWindow("^Vistaloom Player$");
  ASSERT_NE(second, "");
  EXPECT_EQ(std::system(("xdotool windowfocus --sync " + second + " key Escape").c_str()), 0);
  // An Escape the cycle lost leaves the show running: it is ended here.
  EXPECT_EQ(WaitForExit(pid, 30), 0) << folder.ReadFile("err.txt");
  const std::string out = folder.ReadFile("out.txt");
  EXPECT_EQ(Count(out, "Ended run..."), 2) << out;
  EXPECT_EQ(Count(out, "- 3D Ended Cleanly"), 2) << out;
  EXPECT_TRUE(SettingsSaved(folder));
}

}  // namespace
