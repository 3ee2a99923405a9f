// IsUsableImageFile and IsHiddenFile.
#include <gtest/gtest.h>

#include "player/content/file_checks.h"
#include "support/temp_folder.h"

TEST(FileChecks, UsableImageFileSizesAndNames) {
  TempFolder folder;
  // Sizes on either side of each bound: 2048 bytes is refused and 2049 kept, 10485760 (10 MiB) is
  // refused and one byte less kept.
  folder.WriteFile("small.jpg", std::string(2048, 'x'));
  folder.WriteFile("ok.jpg", std::string(2049, 'x'));
  folder.WriteFile("huge.png", std::string(10485760, 'x'));
  folder.WriteFile("almost.png", std::string(10485759, 'x'));
  // A size in range does not make up for an unknown extension.
  folder.WriteFile("text.qqq", std::string(4000, 'x'));
  EXPECT_EQ(IsUsableImageFile(folder / "small.jpg"), 0);
  EXPECT_EQ(IsUsableImageFile(folder / "ok.jpg"), 1);
  EXPECT_EQ(IsUsableImageFile(folder / "huge.png"), 0);
  EXPECT_EQ(IsUsableImageFile(folder / "almost.png"), 1);
  EXPECT_EQ(IsUsableImageFile(folder / "text.qqq"), 0);
  EXPECT_EQ(IsUsableImageFile(folder / "missing.jpg"), 0);
  EXPECT_EQ(IsUsableImageFile(folder.path()), 0);
  // Paths with the stream:: prefix pass without any file behind them, even with nothing after the
  // prefix.
  EXPECT_EQ(IsUsableImageFile("stream::123"), 1);
  EXPECT_EQ(IsUsableImageFile("stream::"), 1);
}

TEST(FileChecks, HiddenFiles) {
  TempFolder folder;
  folder.WriteFile(".hidden.jpg", "x");
  folder.WriteFile("shown.jpg", "x");
  EXPECT_EQ(IsHiddenFile(folder / ".hidden.jpg"), 1);
  EXPECT_EQ(IsHiddenFile(folder / "shown.jpg"), 0);
  // A file that does not exist counts as hidden.
  EXPECT_EQ(IsHiddenFile(folder / "missing.jpg"), 1);
}
