// The real player on the generated demo show: it starts 3D, runs the show for
// a few seconds, leaves a screenshot in <build>/artifacts and ends cleanly on
// Esc. Drives the keyboard with xdotool, so it takes turns with the other
// input tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/desktop/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

const std::string kDemo = std::string(VISTALOOM_BINARY_DIR) + "/demo/Demo.qlw";
const std::string kArtifacts = std::string(VISTALOOM_BINARY_DIR) + "/artifacts";

// True once the player's output holds the text; false when it ended or the
// time ran out first (it is then killed).
bool WaitForOutput(const TempFolder& folder, pid_t pid, const std::string& text, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (folder.ReadFile("out.txt").find(text) != std::string::npos) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Output(const std::string& command) {
  std::string result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) result += buffer;
  pclose(pipe);
  return result;
}

TEST(PlayerShow, RunsTheDemoShowTakesAScreenshotAndEndsCleanlyOnEsc) {
  ASSERT_EQ(FileType(kDemo), FileKind::kFile) << "the build makes " << kDemo;
  TempFolder folder;
  CreateDirectories(folder / "home");
  const pid_t pid = StartPlayer(folder, kDemo);
  ASSERT_GT(pid, 0);

  // Let the show load its first set (slow in a sanitized build on a busy
  // machine) and fly the pictures in; then move the pointer, which fades the
  // on-screen items in.
  ASSERT_TRUE(WaitForOutput(folder, pid, "Starting run...", 90)) << folder.ReadFile("err.txt");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Other GL suites may open windows meanwhile: raise and focus the player's.
  const std::string window = "$(xdotool search --pid " + std::to_string(pid) + " | head -n1)";
  EXPECT_EQ(Shell("xdotool windowraise " + window + " windowfocus " + window), 0);
  EXPECT_EQ(Output("xdotool getwindowname " + window), "Vistaloom Player\n");
  EXPECT_EQ(Shell("xdotool mousemove 640 500 && sleep 0.2 && xdotool mousemove 650 520"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  CreateDirectories(kArtifacts);
  const std::string shot = kArtifacts + "/player_show.png";
  // xwd can fail while another suite's window comes or goes: try again.
  int shotStatus = -1;
  for (int attempt = 0; attempt < 3 && shotStatus != 0; ++attempt) {
    shotStatus = Shell("xwd -root -silent | /usr/bin/convert xwd:- png:'" + shot + "'");
  }
  EXPECT_EQ(shotStatus, 0);
  // Not a blank screen: the faded-in buttons alone bring dozens of shades.
  const int colours = std::atoi(Output("/usr/bin/convert '" + shot + "' -format %k info:").c_str());
  EXPECT_GT(colours, 20) << shot;

  // Esc again until the player ends: a key sent while another suite's window
  // takes the focus is lost.
  int code = -1;
  for (int attempt = 0; attempt < 6 && code == -1; ++attempt) {
    Shell("xdotool windowraise " + window + " windowfocus --sync " + window + " key Escape");
    code = WaitForExit(pid, 10, attempt == 5);
  }
  EXPECT_EQ(code, 0) << folder.ReadFile("err.txt");
  const std::string out = folder.ReadFile("out.txt");
  EXPECT_NE(out.find("Starting run..."), std::string::npos) << out;
  EXPECT_NE(out.find("Ended run..."), std::string::npos) << out;
  EXPECT_NE(out.find("- 3D Ended Cleanly"), std::string::npos) << out;
}

}  // namespace
