// The info box clicked like a user would: a screenshot for a look, a click on
// the more-info link (the box stays open), then a click on "Play".
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <atomic>
#include <thread>

#include "platform/desktop/file_system.h"
#include "platform/desktop/url_opener.h"
#include "player/content/wrapper_header.h"
#include "player/desktop/gui_widgets.h"
#include "player/ui/box_layout.h"
#include "player/ui/info_boxes.h"
#include "support/run_process.h"
#include "support/temp_folder.h"
#include "support/x_input.h"

namespace {

void CloseWindow(void* window) {
  static_cast<Fl_Window*>(window)->do_callback();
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
  std::atomic<int> opened_count{0};
  SetSpawner([&](const std::vector<std::string>& argv) {
    opened.push_back(argv[1]);
    ++opened_count;
    return true;
  });
  SetShownWindowHook([](Fl_Window& window) { Fl::add_timeout(30.0, CloseWindow, &window); });
  const std::string picture = std::string(VISTALOOM_BINARY_DIR) + "/artifacts/info_box.png";
  std::remove(picture.c_str());

  std::thread user([&] {
    const std::string id = WaitForWindow("^Input @Test Show Info$", 20);
    if (id.empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // let it draw
    ScreenshotWindow(id, picture);
    for (const TBoxWidget& w : layout.widgets) {
      if (w.part == BoxPart::kMoreInfo) {
        ClickUntil(id, w.x + w.w / 2, w.y + w.h / 2, [&] { return opened_count > 0; });
      }
    }
    for (const TBoxWidget& w : layout.widgets) {
      if (w.part == BoxPart::kPlayButton) {
        ClickUntil(id, w.x + w.w / 2, w.y + w.h / 2, [&] { return !WindowVisible(id); });
      }
    }
  });
  const int result = ShowBox(layout);
  user.join();
  Fl::remove_timeout(CloseWindow);
  SetShownWindowHook(nullptr);
  SetSpawner(nullptr);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(opened, std::vector<std::string>{HelpPageAddress()});
  EXPECT_GT(FileSize(picture), 0);
}
