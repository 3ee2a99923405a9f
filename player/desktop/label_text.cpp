// Escaping of label and menu texts.
#include "player/desktop/label_text.h"

std::string LabelText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '@') out += '@';
    out += c;
  }
  return out;
}

std::string MenuItemText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@' || c == '&') out += c;
    if (c == '/' || c == '\\' || (c == '_' && i == 0)) out += '\\';
    out += c;
  }
  return out;
}
