// xdotool and xwd driven from tests.
#include "support/x_input.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/desktop/file_system.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

std::string FirstLine(const std::string& text) {
  // Keeps only the first id when xdotool prints several, one per line, and trims trailing spaces
  // and CRs: "123 \r\n456\n" gives "123". With no newline, find returns npos and substr keeps the
  // whole text.
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check after the deadline, so a condition that becomes true during the final sleep
  // still counts.
  return done();
}

}  // namespace

// xdotool's search gives up at once, finding nothing, when a window it looks
// at is destroyed meanwhile (another window of the program closing as this one
// opens), so it is asked again until the time is up.
std::string WaitForWindow(const std::string& title_pattern, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  std::string id;
  while (id.empty() && std::chrono::steady_clock::now() < deadline) {
    // Each search is given the time still left, at least one second: with 0.4 s left the cast
    // truncates to 0, which becomes 1.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
    const ProcessResult found =
        RunProcess({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", title_pattern}, "/", {},
                   static_cast<int>(std::max<int64_t>(1, left.count())));
    id = FirstLine(found.out);
    if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return id;
}

bool WindowVisible(const std::string& id) {
  const ProcessResult r = RunProcess({"/usr/bin/xdotool", "getwindowname", id}, "/", {}, 10);
  // A non-zero exit from getwindowname means the id no longer names a window, so xwininfo is not
  // asked about its map state.
  if (r.exit_code != 0) return false;
  const ProcessResult visible = RunProcess({"/usr/bin/xwininfo", "-id", id}, "/", {}, 10);
  return visible.out.find("IsViewable") != std::string::npos;
}

bool ClickUntil(const std::string& id, int x, int y, const std::function<bool()>& done, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // The pointer is moved into the window and given 100 ms before the button 1 click, which lands
    // wherever the pointer is; each round then waits up to 1.5 s for done() before clicking again.
    RunProcess({"/usr/bin/xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y)}, "/");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunProcess({"/usr/bin/xdotool", "click", "1"}, "/");
    if (WaitFor(done, std::chrono::milliseconds(1500))) return true;
  }
  return false;
}

void ScreenshotWindow(const std::string& id, const std::string& png_path) {
  // scratch holds the intermediate xwd file and is removed on return, after convert has written
  // the PNG.
  TempFolder scratch;
  CreateDirectories(ExtractDir(png_path));
  RunProcess({"/usr/bin/xwd", "-silent", "-id", id, "-out", scratch / "shot.xwd"}, "/");
  RunProcess({"/usr/bin/convert", "xwd:" + scratch / "shot.xwd", png_path}, "/");
}
