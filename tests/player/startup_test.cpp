// The player started as a process: choice of the content file, exit codes, log.
#include <gtest/gtest.h>

#include "platform/desktop/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {
// An empty DISPLAY keeps the player off any screen, and HOME and the XDG folders point inside the
// temp folder, so the config checks below look only there.
std::map<std::string, std::string> Headless(const TempFolder& folder) {
  return {{"DISPLAY", ""}, {"HOME", folder / "home"}, {"XDG_CONFIG_HOME", folder / "config"},
          {"XDG_DATA_HOME", folder / "data"}, {"SDL_AUDIODRIVER", "dummy"}};
}
}  // namespace

// Test2.qlw in the working folder wins over the argument: its failed load is reported on stderr,
// the argument is never named, and the exit code is still 0.
TEST(Startup, TestContentFileBeatsTheArgumentAndAFailedLoadEndsAtOnce) {
  TempFolder folder;
  folder.WriteFile("Test2.qlw", "not a content file");
  folder.WriteFile("other.qlw", "not a content file either");
  // Logs is created up front, and afterwards it must hold exactly one file.
  CreateDirectories(folder / "Logs");
  const ProcessResult r = RunProcess({PlayerExecutable(), folder / "other.qlw"}, folder.path(), Headless(folder));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Failed to load \"Test2.qlw\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("other.qlw"), std::string::npos);
  EXPECT_EQ(FileType(folder / "Config.cfg"), FileKind::kNone);
  EXPECT_EQ(FileType(folder / "config/Vistaloom Player/Config.cfg"), FileKind::kNone);

  const auto logs = ReadDirectory(folder / "Logs");
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = folder.ReadFile("Logs/" + logs[0]);
  // Both log lines end in CRLF, and the revision line must come before the player's name line.
  const size_t first = log.find("kB ::: Rev Num: 1.00000000\r\n");
  const size_t second = log.find("kB ::: Vistaloom Player player1.1.2win\r\n");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(second, std::string::npos) << log;
  EXPECT_LT(first, second);
}

TEST(Startup, TheArgumentIsUsedWithoutATestFile) {
  TempFolder folder;
  folder.WriteFile("show.qlw", "broken");
  // A relative name is found in the working folder, and the name line also reaches stdout.
  const ProcessResult r = RunProcess({PlayerExecutable(), "show.qlw"}, folder.path(), Headless(folder));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("Failed to load \"show.qlw\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("kB ::: Vistaloom Player player1.1.2win"), std::string::npos) << r.out;
}
