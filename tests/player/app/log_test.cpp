// The log: level filter, the first lines, the file name and whole lines.
#include "player/app/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "platform/desktop/file_system.h"
#include "support/temp_folder.h"

namespace {
std::string OnlyLogFile(const TempFolder& folder) {
  const auto names = ReadDirectory(folder / "Logs");
  return names.size() == 1 ? folder.ReadFile("Logs/" + names[0]) : "";
}
}  // namespace

TEST(Log, LevelFilterAndFirstLine) {
  TempFolder folder;
  ScopedWorkingFolder cwd(folder.path());
  CreateDirectories("Logs");
  SetLogLevel(10);
  OpenLog();
  ASSERT_TRUE(LogFileOpen());
  Log("kept at four", 4);
  Log("dropped at eleven", 11);
  Log("Grüße Привет 漢字", 1);
  CloseLog();
  const std::string text = OnlyLogFile(folder);
  const std::regex first(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d+kB ::: Rev Num: 1\.00000000\r\n)");
  EXPECT_TRUE(std::regex_search(text, first)) << text;
  EXPECT_NE(text.find("kB ::: kept at four\r\n"), std::string::npos);
  EXPECT_EQ(text.find("eleven"), std::string::npos);
  EXPECT_NE(text.find("Grüße Привет 漢字\r\n"), std::string::npos);  // UTF-8 arrives whole
}

// A message of megabytes (a set's name from a content file) writes its start
// and how much was left out, to the file and the console alike.
TEST(Log, AHugeMessageIsCutAfterItsFirst4096CodePoints) {
  TempFolder folder;
  ScopedWorkingFolder cwd(folder.path());
  CreateDirectories("Logs");
  SetLogLevel(10);
  OpenLog();
  std::string name;
  for (int i = 0; i < 500000; ++i) name += "\xC3\xA9";
  testing::internal::CaptureStdout();
  Log("Added Set: " + name, 3);
  const std::string out = testing::internal::GetCapturedStdout();
  CloseLog();
  std::string kept = "Added Set: ";
  for (int i = 0; i < 4096 - 11; ++i) kept += "\xC3\xA9";
  const std::string line = kept + "... (" + std::to_string(1000000 - 2 * (4096 - 11)) + " more bytes)";
  EXPECT_NE(out.find("kB ::: " + line + "\n"), std::string::npos) << out.substr(0, 100);
  EXPECT_LT(out.size(), 9000u);
  EXPECT_NE(OnlyLogFile(folder).find("kB ::: " + line + "\r\n"), std::string::npos);
}

TEST(Log, LevelZeroOpensNothingAndNoFolderMeansConsoleOnly) {
  TempFolder folder;
  ScopedWorkingFolder cwd(folder.path());
  CreateDirectories("Logs");
  SetLogLevel(0);
  OpenLog();
  EXPECT_FALSE(LogFileOpen());
  EXPECT_TRUE(ReadDirectory("Logs").empty());

  TempFolder bare;
  ScopedWorkingFolder cwd2(bare.path());
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  OpenLog();
  Log("console only", 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(LogFileOpen());
  EXPECT_TRUE(std::regex_search(out, std::regex(R"(^\d+kB ::: Rev Num: 1\.00000000\n\d+kB ::: console only\n$)")))
      << out;
  EXPECT_EQ(FileType("Logs"), FileKind::kNone);  // the folder is never created
}

TEST(Log, MemoryInUseCountsWhatTheProgramHolds) {
  const long long before = MemoryInUse();
  // Small blocks, as the program's objects are (the C library maps large
  // ones apart from its heap).
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 1024; ++i) blocks.push_back(std::make_unique<char[]>(1024));
  EXPECT_GE(MemoryInUse() - before, 1024 * 1024);
}

TEST(Log, FileNameReplacesColons) {
  EXPECT_EQ(LogFileName("2013-05-04 17:03:09", "17:03:09"), "Logs/2013-05-04 17-03-09 17-03-09.txt");
  EXPECT_EQ(LogFileName("2013-05-04 17:03:09", "17:03:09", 2), "Logs/2013-05-04 17-03-09 17-03-09 (2).txt");
}

// Two players started in the same second: each keeps a whole log of its own.
TEST(Log, ALogOpenedInTheSameSecondGetsAFileOfItsOwn) {
  TempFolder folder;
  ScopedWorkingFolder cwd(folder.path());
  CreateDirectories("Logs");
  SetLogLevel(10);
  for (const char* message : {"first player", "second player", "third player"}) {
    OpenLog();
    Log(message, 1);
    CloseLog();
  }
  const auto names = ReadDirectory("Logs");
  ASSERT_EQ(names.size(), 3u);
  for (const char* message : {"first player", "second player", "third player"}) {
    int holders = 0;
    for (const auto& name : names) holders += folder.ReadFile("Logs/" + name).find(message) != std::string::npos;
    EXPECT_EQ(holders, 1) << message;
  }
}
