// The info box clicked like a user would: a screenshot for a look, a click on
// the more-info link (the box stays open), then a click on "Play".
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <thread>

#include "platform/file_system.h"
#include "platform/url_opener.h"
#include "player/box_layout.h"
#include "player/gui_widgets.h"
#include "player/info_boxes.h"
#include "player/wrapper_header.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

// As a timer callback it closes the box the way the close box would, so a lost click cannot leave
// ShowBox waiting forever.
void CloseWindow(void* window) {
  static_cast<Fl_Window*>(window)->do_callback();
}

// Moves the pointer to window-relative coordinates, then presses button 1; the pauses let the box
// take the motion before the press, and the click before the next one.
void Click(const std::string& id, int x, int y) {
  RunProcess({"/usr/bin/xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y)}, "/");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RunProcess({"/usr/bin/xdotool", "click", "1"}, "/");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace

TEST(InfoBoxInput, MoreInfoKeepsTheBoxOpenAndPlayReturnsOne) {
  TWrapperHeader header;
  header.title = "Input @Test Show";
  header.author = "A. Painter";
  header.date = "2009-05-01";
  header.URL = "http://example.org/show";
  header.email = "painter@example.org";
  header.description = "Forty pictures of the coast, taken on one long walk @ dawn.";
  const TBoxLayout layout = InfoBoxLayout(header);
  std::vector<std::string> opened;
  // The more-info link records the address it would open, argv[1], and reports success instead of
  // starting a browser.
  SetSpawner([&](const std::vector<std::string>& argv) {
    opened.push_back(argv[1]);
    return true;
  });
  SetShownWindowHook([](Fl_Window& window) { Fl::add_timeout(30.0, CloseWindow, &window); });
  const std::string picture = std::string(VISTALOOM_BINARY_DIR) + "/artifacts/info_box.png";
  std::remove(picture.c_str());

  // The thread plays the user while ShowBox runs the event loop on this thread.
  std::thread user([&] {
    const ProcessResult found = RunProcess(
        {"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Input @Test Show Info$"}, "/", {}, 20);
    // search prints one window id per line and only the first is kept; an empty id means the box
    // never appeared, and the timer then closes it.
    const std::string id = found.out.substr(0, found.out.find('\n'));
    if (id.empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    TempFolder scratch;
    CreateDirectories(ExtractDir(picture));
    RunProcess({"/usr/bin/xwd", "-silent", "-id", id, "-out", scratch / "shot.xwd"}, "/");
    RunProcess({"/usr/bin/convert", "xwd:" + scratch / "shot.xwd", picture}, "/");
    // Each click aims at the centre of a widget from the same layout the box was built from; the
    // more-info click comes first, since the box stays open and Play can still be clicked.
    for (const TBoxWidget& w : layout.widgets) {
      if (w.part == BoxPart::kMoreInfo) Click(id, w.x + w.w / 2, w.y + w.h / 2);
    }
    for (const TBoxWidget& w : layout.widgets) {
      if (w.part == BoxPart::kPlayButton) Click(id, w.x + w.w / 2, w.y + w.h / 2);
    }
  });
  const int result = ShowBox(layout);
  user.join();
  Fl::remove_timeout(CloseWindow);
  SetShownWindowHook(nullptr);
  SetSpawner(nullptr);
  // 1 is what ShowBox returns for Play.
  EXPECT_EQ(result, 1);
  // Exactly one address was opened, the help page, so the more-info click went through once.
  EXPECT_EQ(opened, std::vector<std::string>{HelpPageAddress()});
  EXPECT_GT(FileSize(picture), 0);
}
