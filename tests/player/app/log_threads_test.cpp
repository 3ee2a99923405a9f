// Log lines written from several threads at once stay whole.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "platform/desktop/file_system.h"
#include "player/app/log.h"
#include "support/temp_folder.h"

// Four threads log 200 lines each at once; all 800 must reach the file whole, each ending in "
// end" before its line break.
TEST(LogThreads, ConcurrentCallsGiveWholeLines) {
  TempFolder folder;
  ScopedWorkingFolder cwd(folder.path());
  CreateDirectories("Logs");
  SetLogLevel(10);
  // Captured only to keep the console copies of 800 lines out of the test output; the text is
  // dropped unread.
  testing::internal::CaptureStdout();
  OpenLog();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Log("thread " + std::to_string(t) + " line " + std::to_string(i) + " end", 3);
    });
  }
  for (auto& thread : threads) thread.join();
  CloseLog();
  testing::internal::GetCapturedStdout();
  const auto names = ReadDirectory("Logs");
  ASSERT_EQ(names.size(), 1u);
  std::istringstream lines(folder.ReadFile("Logs/" + names[0]));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // getline strips only the "\n" of "\r\n", so a line without its '\r' shows a line that was
    // broken or run together with another.
    ASSERT_EQ(line.back(), '\r');
    if (line.find("thread ") != std::string::npos) {
      EXPECT_NE(line.find(" end\r"), std::string::npos) << line;
      ++count;
    }
  }
  EXPECT_EQ(count, 800);
}
