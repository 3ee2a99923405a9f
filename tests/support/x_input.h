// Driving real windows under the test X server with xdotool, robust against a
// loaded machine: a click is repeated until its effect shows, within a time limit.
#pragma once

#include <functional>
#include <string>

// The id of the first visible window whose title matches the pattern, waiting
// up to timeout_seconds for it; "" when none appeared.
std::string WaitForWindow(const std::string& title_pattern, int timeout_seconds = 30);

// True while a visible window with the id exists.
bool WindowVisible(const std::string& id);

// Clicks at (x, y) inside the window until done() holds, trying for at most
// timeout_seconds; true when done() held.
bool ClickUntil(const std::string& id, int x, int y, const std::function<bool()>& done, int timeout_seconds = 20);

// Writes a picture of the window (xwd, converted to PNG) to the path.
void ScreenshotWindow(const std::string& id, const std::string& png_path);
