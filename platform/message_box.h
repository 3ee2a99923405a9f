// Message boxes. With a display the text shows in a box; without one (or when
// the box cannot be shown) it goes to standard error.
#pragma once

#include <functional>
#include <string>

void Notify(const std::string& text, const std::string& title = "");

// Replaces how Notify shows its text (nullptr restores the default). For tests.
void SetNotifyHandler(std::function<void(const std::string& text, const std::string& title)> handler);
