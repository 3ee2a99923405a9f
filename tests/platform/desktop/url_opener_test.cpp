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

// A mail link may fill in a message (subject, body, copies) but nothing a
// mail client could take from the viewer's disk: any other field is refused,
// whatever its case or %-escapes.
TEST(UrlOpener, MailLinksFillInOnlyTheMessage) {
  struct Case {
    std::string address;
    bool open;
  };
  const std::vector<Case> cases = {
      {"mailto:a@b.c?subject=Hello&body=See%20you", true},
      {"MAILTO:a@b.c?SUBJECT=x&Cc=d@e.f&bcc=g@h.i", true},
      {"mailto:a@b.c?%73ubject=x", true},              // "subject", escaped
      {"mailto:a@b.c?subject&&body=x&", true},         // a field without a value; empty fields
      {"mailto:a@b.c?body=attach=/etc/passwd", true},  // a body's text, not a field
      {"mailto:a@b.c?attach=/etc/passwd", false},
      {"mailto:a@b.c?subject=x&attachment=/etc/passwd", false},
      {"mailto:a@b.c?Attach=/etc/passwd", false},
      {"mailto:a@b.c?%61ttach=/etc/passwd", false},    // "attach", escaped
      {"mailto:a@b.c?%2561ttach=/etc/passwd", false},  // escaped twice
      {"mailto:?attach=/etc/passwd", false},
      {"mailto:a@b.c?to=d@e.f", false},
      {"mailto:a@b.c?=x", false},
      {"https://example.org/?attach=/etc/passwd", true},  // a web page's own business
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
  EXPECT_FALSE(OpenURL("mailto:a@b.c?attach=/etc/passwd"));
  SetSpawner(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b;$(rm -rf x)"}));
}
