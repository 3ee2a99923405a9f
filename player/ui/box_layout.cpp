// Layout of the info and details boxes.
#include "player/ui/box_layout.h"

#include <algorithm>

#include "platform/desktop/url_opener.h"
#include "player/content/wrapper_header.h"
#include "player/desktop/label_text.h"
#include "player/pictures/element.h"

namespace {

constexpr int kClientWidth = 715;
// top_shift is measured from a window of this height centred on the screen.
constexpr int kFirstHeight = 250;
constexpr int kMargin = 10;
constexpr int kFirstRowY = 16;
constexpr int kGap = 16;
constexpr int kRowHeight = 26;
constexpr int kCaptionWidth = 78;
constexpr int kValueX = kMargin + kCaptionWidth;
constexpr int kHeadingWidth = 130;
constexpr int kTextAreaX = 20;
constexpr int kInfoTextHeight = 150;
constexpr int kDetailsTextHeight = 250;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 32;
constexpr int kMessageWidth = 560;
constexpr int kMessageHeight = 64;  // three lines of the GUI's font

void AddRow(TBoxLayout& layout, int& y, const std::string& caption, BoxPart part, const std::string& value,
            const std::string& address = "") {
  // The value fills the width left after the caption: 715 - 10 - 88 = 617 for the info box.
  const int width = layout.width - kMargin - kValueX;
  layout.widgets.push_back({BoxPart::kCaption, kMargin, y, kCaptionWidth, kRowHeight, caption, ""});
  // The value is cut to what fits on one line of that width; the link address is kept whole.
  layout.widgets.push_back({part, kValueX, y, width, kRowHeight, OneLineText(value, width), address});
  y += kRowHeight;
}

void AddTextArea(TBoxLayout& layout, int& y, const std::string& heading, const std::string& text, int height) {
  layout.widgets.push_back({BoxPart::kHeading, kMargin, y, kHeadingWidth, kRowHeight, heading, ""});
  y += kRowHeight;
  layout.widgets.push_back(
      {BoxPart::kTextArea, kTextAreaX, y, layout.width - 2 * kTextAreaX, height, TextAreaText(text), ""});
  y += height;
}

// The buttons and the more-info link below the rows, and the final height.
void Finish(TBoxLayout& layout, int y) {
  y += kGap;
  const int play_x = layout.width - kMargin - kButtonWidth;
  // The link fills the space between Exit and Play: with the width at 715, Play sits at 605 and
  // the link runs from 120 for 475.
  const int more_x = kMargin + kButtonWidth + kMargin;
  layout.widgets.push_back({BoxPart::kExitButton, kMargin, y, kButtonWidth, kButtonHeight, "Exit", ""});
  layout.widgets.push_back({BoxPart::kPlayButton, play_x, y, kButtonWidth, kButtonHeight, "Play", ""});
  layout.widgets.push_back({BoxPart::kMoreInfo, more_x, y, play_x - kMargin - more_x, kButtonHeight,
                            "Click Here for More Info on Vistaloom", HelpPageAddress()});
  layout.height = y + kButtonHeight + kGap;
  // This keeps the window centred where a 250-high one would be. A title-only info box ends at
  // 106, giving 125 - 53 = 72; a box with every row and a description is 386 high, giving -68,
  // which moves the top up.
  layout.top_shift = kFirstHeight / 2 - layout.height / 2;
}

}  // namespace

std::string MailtoAddress(const std::string& email) {
  if (email.empty()) return "";
  // Bytes at or below a space cover control characters and whitespace; the comparison is on
  // unsigned char, so bytes from 0x80 up pass.
  const bool bare = std::none_of(email.begin(), email.end(), [](unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '?' || c == '&' || c == '%';
  });
  return bare ? "mailto:" + email : "";
}

TBoxLayout InfoBoxLayout(const TWrapperHeader& header) {
  TBoxLayout layout;
  layout.width = kClientWidth;
  // The window title is the header title cut to one line of the box width, with " Info" after it.
  layout.title = OneLineText(header.title, layout.width) + " Info";
  int y = kFirstRowY;
  // The title row is always present, even with an empty title.
  AddRow(layout, y, "Title:", BoxPart::kBoldValue, header.title);
  if (!header.author.empty()) AddRow(layout, y, "Author:", BoxPart::kValue, header.author);
  if (!header.date.empty()) AddRow(layout, y, "Created:", BoxPart::kValue, header.date);
  if (!header.URL.empty()) AddRow(layout, y, "URL:", BoxPart::kLink, header.URL, header.URL);
  // The address is shown as given, but a click opens the mailto form, or nothing when
  // MailtoAddress returns "".
  if (!header.email.empty()) AddRow(layout, y, "EMail:", BoxPart::kLink, header.email, MailtoAddress(header.email));
  if (!header.description.empty()) AddTextArea(layout, y, "Description:", header.description, kInfoTextHeight);
  Finish(layout, y);
  return layout;
}

TBoxLayout DetailsBoxLayout(const TElement& element) {
  TBoxLayout layout;
  layout.title = "Details";
  layout.width = kClientWidth;
  layout.grey_background = true;
  int y = kFirstRowY;
  // The details area is always added, even with empty text.
  AddTextArea(layout, y, "Details:", element.detailText, kDetailsTextHeight);
  if (!element.urlAddress.empty()) {
    y += kGap;
    // The link shows urlTitle when there is one, else the address itself; a click opens urlAddress
    // either way.
    const std::string& text = element.urlTitle.empty() ? element.urlAddress : element.urlTitle;
    AddRow(layout, y, "URL:", BoxPart::kLink, text, element.urlAddress);
  }
  Finish(layout, y);
  return layout;
}

TBoxLayout MessageBoxLayout(const std::string& title, const std::string& text) {
  TBoxLayout layout;
  layout.title = title;
  layout.width = kMessageWidth;
  int y = kFirstRowY;
  layout.widgets.push_back({BoxPart::kMessage, kMargin, y, layout.width - 2 * kMargin, kMessageHeight, text, ""});
  y += kMessageHeight + kGap;
  const int ok_x = layout.width - kMargin - kButtonWidth;
  // OK uses the Play part so that it gives result 1.
  layout.widgets.push_back({BoxPart::kPlayButton, ok_x, y, kButtonWidth, kButtonHeight, "OK", ""});
  layout.height = y + kButtonHeight + kGap;
  // A message box is 16 + 64 + 16 + 32 + 16 = 144 high, so its top moves down 125 - 72 = 53.
  layout.top_shift = kFirstHeight / 2 - layout.height / 2;
  return layout;
}
