// Links files and the link list's edits.
#include "player/content/element_links.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

// Flattens the list to its (parent, child) pairs in list order, so a whole list is checked with
// one comparison.
std::vector<std::pair<std::string, std::string>> Pairs(const TElementLinkList& list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& link : list) pairs.emplace_back(link->parent, link->child);
  return pairs;
}

TEST(ElementLinks, FilesAreReadAsPairsOfLines) {
  TempFolder folder;
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  const std::vector<Case> cases = {
      {"a.jpg\r\nb.jpg\r\nc.jpg\r\nd.jpg\r\n", {{"a.jpg", "b.jpg"}, {"c.jpg", "d.jpg"}}},
      {"a\nb\n", {{"a", "b"}}},
      {"a\r\nb\r\nodd", {{"a", "b"}, {"odd", ""}}},              // an odd last line gets an empty child
      {std::string("a\0b\0c\nd", 7), {{"a", "b"}, {"c", "d"}}},  // NUL ends a line too
      {"", {}},
  };
  for (const Case& c : cases) {
    folder.WriteFile("links.pbl", c.text);
    TElementLinkList list;
    // LoadLinksFile gives 0 on each of these, the empty file included.
    EXPECT_EQ(list.LoadLinksFile(folder / "links.pbl"), 0);
    EXPECT_EQ(Pairs(list), c.pairs) << c.text;
  }
  TElementLinkList none;
  // A missing file leaves the list empty; its result is not checked here.
  none.LoadLinksFile(folder / "missing.pbl");
  EXPECT_TRUE(none.IsEmpty());
}

TEST(ElementLinks, EditsAndRoundTrip) {
  TElementLinkList list;
  list.SetChildName("a", "");  // nothing to remove
  EXPECT_TRUE(list.IsEmpty());
  list.SetChildName("a", "b");
  // Setting the same pair twice keeps one entry, as the three pairs below show.
  list.SetChildName("a", "b");
  list.SetChildName("c", "d");
  list.SetChildName("e", "f");
  EXPECT_EQ(Pairs(list), (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
  // Replacing keeps the link in its place, right after a, as the saved file shows.
  list.SetChildName("c", "x");  // replace
  list.SetChildName("e", "");   // remove
  EXPECT_EQ(list.GetChildName("c"), "x");
  EXPECT_EQ(list.GetChildName("e"), "");
  EXPECT_EQ(list.GetChildName("A"), "");  // exact match only

  TempFolder folder;
  list.SaveLinksFile(folder / "links.pbl");
  // Each parent and each child is a line ended by CR LF, the last line too; the removed link e is
  // gone.
  EXPECT_EQ(folder.ReadFile("links.pbl"), "a\r\nb\r\nc\r\nx\r\n");
  TElementLinkList read;
  read.LoadLinksFile(folder / "links.pbl");
  EXPECT_EQ(Pairs(read), Pairs(list));
}

}  // namespace
