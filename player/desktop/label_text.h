// Text for the GUI toolkit's labels and text areas. Labels show exactly what
// was typed: a label draws "@..." as a symbol and a menu item reads "&", "/"
// and "\" as markup, so every label takes its own escaped copy. Texts from a
// content file may be megabytes: a one-line label gets only what its width can
// show, and a text area's lines are kept short enough to wrap quickly.
#pragma once

#include <cstddef>
#include <string>

// "@" doubled.
std::string LabelText(const std::string& text);
// "@" and "&" doubled, "/" and "\" preceded by a backslash, a leading "_" escaped.
std::string MenuItemText(const std::string& text);

// What a one-line label `width` pixels wide can show of a text: no more code
// points than it has pixel columns.
std::string OneLineText(const std::string& text, int width);

// Longest stretch a text area is given without a line break. The toolkit
// wraps a line from its start on every scroll, so a line of megabytes would
// take seconds; no ordinary paragraph comes near it.
constexpr size_t kLongestTextAreaLine = size_t{64} << 10;
// The whole text, with a line break put in where a line would run past
// kLongestTextAreaLine bytes: after its last blank before there, or else
// between two code points.
std::string TextAreaText(const std::string& text);
