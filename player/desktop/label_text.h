// Text for the GUI toolkit's labels, shown exactly as typed: a label draws
// "@..." as a symbol and a menu item reads "&", "/" and "\" as markup, so
// every label takes its own escaped copy.
#pragma once

#include <string>

// "@" doubled.
std::string LabelText(const std::string& text);
// "@" and "&" doubled, "/" and "\" preceded by a backslash, a leading "_" escaped.
std::string MenuItemText(const std::string& text);
