// The checked link opener: which addresses are opened and how.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/url_opener.h"
#include "support/temp_folder.h"

TEST(UrlOpener, AcceptsWebMailHelpAndVideoFilesOnly) {
  TempFolder folder;
  folder.WriteFile("clip.MP4", "x");
  folder.WriteFile("notes.txt", "x");
  struct Case {
    std::string address;
    bool open;
  };
  const std::vector<Case> cases = {
      {"http://example.org/a", true},   {"HTTPS://example.org", true},
      {"mailto:someone@example.org", true}, {"MailTo:x@y.z", true},
      {"ftp://example.org", false},     {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},   {"http://", false},
      {"", false},                      {"-x http://a.b", false},
      {"http://a.b/\nrm", false},       {"notes.txt", false},
      {folder / "clip.MP4", true},      {folder / "notes.txt", false},
      {folder / "missing.mp4", false},  {HelpPageAddress(), !HelpPageAddress().empty()},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableAddress(c.address), c.open) << c.address;
}

TEST(UrlOpener, SpawnsXdgOpenWithTheAddressAsOneArgument) {
  std::vector<std::vector<std::string>> calls;
  SetSpawner([&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  });
  EXPECT_TRUE(OpenURL("https://example.org/a b;$(rm -rf x)"));
  EXPECT_FALSE(OpenURL("file:///etc/passwd"));
  SetSpawner(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b;$(rm -rf x)"}));
}
