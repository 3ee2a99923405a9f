// What the info and details boxes show and where, without a display.
#include "player/ui/box_layout.h"

#include <gtest/gtest.h>

#include "platform/desktop/url_opener.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"

namespace {

// Keeps only the part, text and address of a widget, so whole layouts compare without their
// geometry.
struct Shown {
  BoxPart part;
  std::string text;
  std::string address;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Parts(const TBoxLayout& layout) {
  std::vector<Shown> parts;
  for (const TBoxWidget& w : layout.widgets) parts.push_back({w.part, w.text, w.address});
  return parts;
}

const TBoxWidget& Find(const TBoxLayout& layout, BoxPart part) {
  for (const TBoxWidget& w : layout.widgets) {
    if (w.part == part) return w;
  }
  // When the part is absent, a placeholder with -1 geometry and empty text comes back, so the
  // expectations after it fail instead of reading past the list.
  static const TBoxWidget none{BoxPart::kCaption, -1, -1, -1, -1, "", ""};
  return none;
}

std::vector<std::string> Captions(const TBoxLayout& layout) {
  std::vector<std::string> captions;
  for (const TBoxWidget& w : layout.widgets) {
    // Headings count too, since Description: is a heading, not a caption.
    if (w.part == BoxPart::kCaption || w.part == BoxPart::kHeading) captions.push_back(w.text);
  }
  return captions;
}

}  // namespace

TEST(InfoBoxLayout, RowsShowOnlyWithAValue) {
  struct Case {
    const char* what;
    TWrapperHeader header;
    std::vector<std::string> captions;
    int height;
  };
  // Title always shows, even when empty, and the other rows only when non-empty. Heights add a 16
  // top margin, 26 per one-line row, 26 for the Description heading plus a 150 text area, then 16,
  // 32 for the buttons and 16: title only is 16 + 26 + 64 = 106, and everything is 16 + 5 * 26 +
  // 176 + 64 = 386.
  const std::vector<Case> cases = {
      {"title only", {"Show", "", "", "", "", "", {}, ""}, {"Title:"}, 106},
      {"empty title", {"", "", "", "", "", "", {}, ""}, {"Title:"}, 106},
      {"everything",
       {"Show", "Ann", "2009", "http://a.b", "a@b.c", "Words", {}, ""},
       {"Title:", "Author:", "Created:", "URL:", "EMail:", "Description:"},
       386},
      {"link and description",
       {"Show", "", "", "http://a.b", "", "Words", {}, ""},
       {"Title:", "URL:", "Description:"},
       16 + 2 * 26 + 26 + 150 + 16 + 32 + 16},
      {"mail only", {"Show", "", "", "", "a@b.c", "", {}, ""}, {"Title:", "EMail:"}, 132},
  };
  for (const Case& c : cases) {
    const TBoxLayout layout = InfoBoxLayout(c.header);
    EXPECT_EQ(Captions(layout), c.captions) << c.what;
    EXPECT_EQ(layout.height, c.height) << c.what;
    // The box is centred on 125, so a height of 106 gives a shift of 72.
    EXPECT_EQ(layout.top_shift, 125 - c.height / 2) << c.what;
    EXPECT_EQ(layout.width, 715);
    EXPECT_FALSE(layout.grey_background);
  }
}

TEST(InfoBoxLayout, FullHeaderInOrderWithLinksAndButtons) {
  const TWrapperHeader header{"@home", "Ann", "2009", "http://a.b/c", "ann@b.c", "Long words", {}, ""};
  const TBoxLayout layout = InfoBoxLayout(header);
  EXPECT_EQ(layout.title, "@home Info");
  const std::string help = HelpPageAddress();
  EXPECT_EQ(Parts(layout), (std::vector<Shown>{
                               {BoxPart::kCaption, "Title:", ""},
                               {BoxPart::kBoldValue, "@home", ""},
                               {BoxPart::kCaption, "Author:", ""},
                               {BoxPart::kValue, "Ann", ""},
                               {BoxPart::kCaption, "Created:", ""},
                               {BoxPart::kValue, "2009", ""},
                               {BoxPart::kCaption, "URL:", ""},
                               {BoxPart::kLink, "http://a.b/c", "http://a.b/c"},
                               {BoxPart::kCaption, "EMail:", ""},
                               {BoxPart::kLink, "ann@b.c", "mailto:ann@b.c"},
                               {BoxPart::kHeading, "Description:", ""},
                               {BoxPart::kTextArea, "Long words", ""},
                               {BoxPart::kExitButton, "Exit", ""},
                               {BoxPart::kPlayButton, "Play", ""},
                               {BoxPart::kMoreInfo, "Click Here for More Info on Vistaloom", help},
                           }));
  // Values start at 88 and run to a 10 pixel right margin: 715 - 10 - 88 = 617. Widget 8 is the
  // EMail caption on row 4, at 16 + 4 * 26 = 120.
  const TBoxWidget& value = layout.widgets[1];
  EXPECT_EQ(value.x, 88);
  EXPECT_EQ(value.w, 715 - 10 - 88);
  EXPECT_EQ(layout.widgets[8].y, 16 + 4 * 26);
  const TBoxWidget& area = Find(layout, BoxPart::kTextArea);
  EXPECT_EQ(area.x, 20);
  EXPECT_EQ(area.y, 16 + 5 * 26 + 26);
  EXPECT_EQ(area.w, 675);
  EXPECT_EQ(area.h, 150);
  const TBoxWidget& exit = Find(layout, BoxPart::kExitButton);
  const TBoxWidget& play = Find(layout, BoxPart::kPlayButton);
  const TBoxWidget& more = Find(layout, BoxPart::kMoreInfo);
  // Exit sits 10 from the left and 48 above the bottom, Play sits at 605 on the same line, and the
  // more-info link fills the gap from 120 to 595.
  EXPECT_EQ(exit.x, 10);
  EXPECT_EQ(exit.y, layout.height - 48);
  EXPECT_EQ(play.x, 605);
  EXPECT_EQ(play.y, exit.y);
  EXPECT_EQ(more.x, 120);
  EXPECT_EQ(more.w, 605 - 10 - 120);
  EXPECT_EQ(more.h, 32);
}

TEST(DetailsBoxLayout, TextAreaAndTheLinkRow) {
  TElement element;
  element.detailText = "About this picture";
  TBoxLayout layout = DetailsBoxLayout(element);
  EXPECT_EQ(layout.title, "Details");
  EXPECT_TRUE(layout.grey_background);
  EXPECT_EQ(Captions(layout), (std::vector<std::string>{"Details:"}));
  const TBoxWidget& area = Find(layout, BoxPart::kTextArea);
  // Details start lower, at 42, with an area 250 high: 42 + 250 + 16 + 32 + 16 = 356 without a
  // link.
  EXPECT_EQ(area.y, 42);
  EXPECT_EQ(area.h, 250);
  EXPECT_EQ(area.text, "About this picture");
  EXPECT_EQ(layout.height, 42 + 250 + 16 + 32 + 16);

  element.urlAddress = "https://example.org/p";
  layout = DetailsBoxLayout(element);
  const TBoxWidget& link = Find(layout, BoxPart::kLink);
  EXPECT_EQ(link.text, "https://example.org/p");  // no title: the address is the link text
  EXPECT_EQ(link.address, "https://example.org/p");
  // The link row goes right under the area's 16 gap and adds 26 + 16, so the height grows from 356
  // to 398.
  EXPECT_EQ(link.y, 42 + 250 + 16);
  EXPECT_EQ(layout.height, 42 + 250 + 16 + 26 + 16 + 32 + 16);

  element.urlTitle = "The page";
  EXPECT_EQ(Find(DetailsBoxLayout(element), BoxPart::kLink).text, "The page");
}

// Texts of megabytes cost the boxes what they can show: a one-line value gets
// the start that its width can hold (a link still opens its whole address),
// the window's title likewise, and a text area keeps all of its text.
TEST(InfoBoxLayout, HugeTextsGiveEachLabelWhatItsWidthShows) {
  // One mebibyte of 'w' fills every field, and the address holds it too, behind the scheme and
  // host.
  const std::string huge(size_t{1} << 20, 'w');
  const std::string address = "http://example.org/" + huge;
  const TWrapperHeader header{huge, huge, huge, address, "", huge, {}, ""};
  const TBoxLayout info = InfoBoxLayout(header);
  EXPECT_EQ(info.title, huge.substr(0, 715) + " Info");
  for (const TBoxWidget& w : info.widgets) {
    if (w.part == BoxPart::kValue || w.part == BoxPart::kBoldValue || w.part == BoxPart::kLink) {
      // A one-line value is cut to as many characters as its widget is pixels wide.
      EXPECT_EQ(w.text.size(), static_cast<size_t>(w.w)) << w.text.substr(0, 20);
    }
  }
  EXPECT_EQ(Find(info, BoxPart::kLink).address, address);
  std::string described = Find(info, BoxPart::kTextArea).text;
  // The text area only breaks its text into lines, so without the newlines it is the whole text
  // again.
  std::erase(described, '\n');
  EXPECT_EQ(described, huge);

  TElement element;
  element.detailText = huge;
  element.urlTitle = huge;
  element.urlAddress = address;
  const TBoxLayout details = DetailsBoxLayout(element);
  const TBoxWidget& link = Find(details, BoxPart::kLink);
  EXPECT_EQ(link.text, huge.substr(0, static_cast<size_t>(link.w)));
  EXPECT_EQ(link.address, address);
  // A line break comes every 64 KiB: 1048576 / 65536 = 16 pieces joined by 15 newlines, so the
  // size is 1048591.
  EXPECT_EQ(Find(details, BoxPart::kTextArea).text.size(), huge.size() + huge.size() / (64 << 10) - 1);
}

// Any query, parameter, escaped character, whitespace or empty text gives an empty string, meaning
// no link; only the bare address gains the mailto: prefix.
TEST(MailtoAddress, OnlyBareAddressesBecomeLinks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ann@example.org", "mailto:ann@example.org"},
      {"ann@example.org?subject=x", ""},
      {"ann@example.org&bcc=eve@x.y", ""},
      {"ann@example.org%3Fbcc=eve@x.y", ""},
      {"ann @example.org", ""},
      {"ann@example.org\n", ""},
      {"ann@example.org\tx", ""},
      {"", ""},
  };
  for (const auto& [email, link] : cases) EXPECT_EQ(MailtoAddress(email), link) << email;
}
