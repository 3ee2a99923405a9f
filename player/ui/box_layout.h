// What the info and details boxes (and the program's message box) show and
// where, kept apart from the widgets: rows that appear only with a value, link
// texts and the addresses they open, the buttons, and the height the window
// shrinks or grows to. A one-line value gets what its width can show of a
// content file's text; a text area gets all of it.
#pragma once

#include <string>
#include <vector>

class TWrapperHeader;
class TElement;

enum class BoxPart {
  kCaption,     // "Title:", "URL:", ...
  kValue,       // plain value label
  kBoldValue,   // the title
  kLink,        // value in link colour; opens `address` when clicked
  kHeading,     // "Description:", "Details:"
  kTextArea,    // read-only, word-wrapping text
  kExitButton,  // result 0
  kPlayButton,  // result 1
  kMoreInfo,    // opens the help page
  kMessage,     // a message's text, wrapped at blanks
};

struct TBoxWidget {
  BoxPart part;
  int x, y, w, h;
  std::string text;
  std::string address;  // opened when a link is clicked; "" opens nothing
};

struct TBoxLayout {
  std::string title;
  int width = 0;
  int height = 0;     // client height after the resize
  int top_shift = 0;  // how far the top moves down from where a 250-high window is centred
  bool grey_background = false;
  std::vector<TBoxWidget> widgets;
};

TBoxLayout InfoBoxLayout(const TWrapperHeader& header);
TBoxLayout DetailsBoxLayout(const TElement& element);
// A message under the given title with an "OK" button (result 1).
TBoxLayout MessageBoxLayout(const std::string& title, const std::string& text);

// "mailto:" + the address when it is a bare address: no "?", "&", "%",
// whitespace or control characters that could add recipients, headers or a
// body; else "" (the value is shown but opens nothing).
std::string MailtoAddress(const std::string& email);
