// The player started on a display: a content file that cannot be read is
// reported in a box, and a termination request (a desktop session ending, a
// service manager stopping it) closes the box and ends the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

// True once a window with exactly this name is on the display (waits at most the time).
bool WindowAppears(const std::string& name, int seconds) {
  const std::string command = "xdotool search --name '^" + name + "$' 2>/dev/null";
  for (int i = 0; i < seconds * 10; ++i) {
    FILE* pipe = popen(command.c_str(), "r");
    char line[64] = {};
    const bool found = pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr;
    if (pipe != nullptr) pclose(pipe);
    if (found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace

TEST(StartupOnADisplay, ATerminationRequestClosesTheFailedLoadBoxAndEndsTheProgram) {
  TempFolder folder;
  folder.WriteFile("show.qlw", "not a content file");
  const pid_t pid = StartPlayer(folder, "show.qlw");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WindowAppears("Vistaloom Player", 20)) << folder.ReadFile("err.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(pid, 10), 0) << "the box ignored the termination request\n" << folder.ReadFile("err.txt");
}
