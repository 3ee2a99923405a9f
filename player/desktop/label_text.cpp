// Escaping of label and menu texts, and the cuts and breaks of long texts.
#include "player/desktop/label_text.h"

#include <algorithm>
#include <string_view>

#include "platform/core/utf16.h"

namespace {

bool Continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where a line that starts at `start` is broken: after the last blank before
// `start` + kLongestTextAreaLine, else at the code point boundary there.
size_t BreakAt(std::string_view text, size_t start) {
  const size_t blank = text.substr(start, kLongestTextAreaLine).find_last_of(" \t");
  if (blank != std::string_view::npos && blank > 0) return start + blank + 1;
  size_t at = start + kLongestTextAreaLine;
  while (at > start + 1 && Continues(text[at])) --at;
  return at;
}

}  // namespace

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

std::string OneLineText(const std::string& text, int width) {
  return std::string(LeadingCodePoints(text, static_cast<size_t>(std::max(width, 0))));
}

std::string TextAreaText(const std::string& text) {
  const std::string_view view = text;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start < view.size()) {
    const size_t newline = view.find('\n', start);
    const size_t line_end = newline == std::string_view::npos ? view.size() : newline;
    const size_t end = newline == std::string_view::npos ? view.size() : newline + 1;
    if (line_end - start <= kLongestTextAreaLine) {
      out.append(view.substr(start, end - start));
      start = end;
      continue;
    }
    const size_t cut = BreakAt(view, start);
    out.append(view.substr(start, cut - start));
    out += '\n';
    start = cut;
  }
  return out;
}
