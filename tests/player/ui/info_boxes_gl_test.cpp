// The info and details boxes on a (virtual) display, driven from inside:
// results of Play, Exit and the close box, text shown as typed, and links
// going through the checked opener.
// gtest goes before the toolkit, whose X11 headers define None.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include "platform/desktop/url_opener.h"
#include "platform/display/input.h"
#include "player/content/wrapper_header.h"
#include "player/desktop/gui_widgets.h"
#include "player/pictures/element.h"
#include "player/ui/info_boxes.h"

namespace {

Fl_Widget* Labelled(Fl_Window& window, const std::string& label) {
  for (int i = 0; i < window.children(); ++i) {
    const char* text = window.child(i)->label();
    if (text && label == text) return window.child(i);
  }
  return nullptr;
}

std::shared_ptr<TWrapperHeader> Header() {
  auto header = std::make_shared<TWrapperHeader>();
  header->title = "Trip @home";
  header->author = "Ann";
  header->URL = "http://example.org/trip";
  header->email = "ann@example.org?bcc=eve@example.org";
  header->description = "Pictures @ the sea";
  return header;
}

struct BoxFixture : ::testing::Test {
  std::vector<std::vector<std::string>> opened;
  void SetUp() override {
    SetSpawner([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    SetShownWindowHook(nullptr);
    SetSpawner(nullptr);
  }
  // Shows the box and presses the labelled widget (or the close box for "").
  int Press(const std::function<int()>& show, const std::string& label) {
    SetShownWindowHook([label](Fl_Window& window) {
      if (label.empty()) {
        window.do_callback();
      } else {
        Fl_Widget* widget = Labelled(window, label);
        EXPECT_NE(widget, nullptr) << label;
        (widget ? widget : &window)->do_callback();
      }
    });
    return show();
  }
};

}  // namespace

TEST_F(BoxFixture, PlayExitAndTheCloseBox) {
  const auto header = Header();
  auto element = std::make_shared<TElement>();
  element->detailText = "Details text";
  const std::function<int()> info = [&] { return ShowInfoBox(header); };
  const std::function<int()> details = [&] { return ShowDetailsBox(element); };
  for (const auto& show : {info, details}) {
    EXPECT_EQ(Press(show, "Play"), 1);
    EXPECT_EQ(Press(show, "Exit"), 0);
    EXPECT_EQ(Press(show, ""), 0);
  }
}

TEST_F(BoxFixture, TextIsShownAsTypedAndLinksGoThroughTheCheckedOpener) {
  bool inspected = false;
  SetShownWindowHook([&](Fl_Window& window) {
    inspected = true;
    EXPECT_STREQ(window.label(), "Trip @home Info");  // window titles take no symbols
    EXPECT_NE(Labelled(window, "Trip @@home"), nullptr);
    EXPECT_EQ(window.w(), 715);
    EXPECT_EQ(window.h(), 16 + 4 * 26 + 26 + 150 + 16 + 32 + 16);
    for (int i = 0; i < window.children(); ++i) {
      if (auto* area = dynamic_cast<Fl_Text_Display*>(window.child(i))) {
        char* text = area->buffer()->text();
        EXPECT_STREQ(text, "Pictures @ the sea");  // the text area takes text as it is
        free(text);
      }
    }
    for (const char* label : {"http://example.org/trip",
                              "ann@@example.org?bcc=eve@@example.org",  // not a bare address: opens nothing
                              "Click Here for More Info on Vistaloom", "Play"}) {
      Fl_Widget* widget = Labelled(window, label);
      EXPECT_NE(widget, nullptr) << label;
      (widget ? widget : &window)->do_callback();  // never leave the box open
    }
  });
  EXPECT_EQ(ShowInfoBox(Header()), 1);
  ASSERT_TRUE(inspected);
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"xdg-open", "http://example.org/trip"},
                                                           {"xdg-open", HelpPageAddress()}}));
}

TEST_F(BoxFixture, TheDetailsBoxOpensItsAddressAndRefusesOtherSchemes) {
  auto element = std::make_shared<TElement>();
  element->detailText = "x";
  element->urlAddress = "file:///etc/passwd";
  element->urlTitle = "A page";
  SetShownWindowHook([](Fl_Window& window) {
    EXPECT_EQ(window.color(), fl_rgb_color(128, 128, 128));
    Fl_Widget* link = Labelled(window, "A page");
    EXPECT_NE(link, nullptr);
    if (link) link->do_callback();
    window.do_callback();
  });
  EXPECT_EQ(ShowDetailsBox(element), 0);
  EXPECT_TRUE(opened.empty());
}

// A header of megabytes gives a box that draws: each label gets what its width
// shows (a whole title made the X server refuse to draw it, which ended the
// program), and the description's text area holds all of its text.
TEST_F(BoxFixture, AHeaderOfMegabytesIsDrawnWithItsWholeDescription) {
  auto header = Header();
  header->title = std::string(size_t{1} << 20, 'T');
  header->author = header->title;
  header->description = std::string(size_t{1} << 20, 'd');
  bool drawn = false;
  SetShownWindowHook([&](Fl_Window& window) {
    window.wait_for_expose();
    Fl::flush();
    drawn = true;
    for (int i = 0; i < window.children(); ++i) {
      if (auto* area = dynamic_cast<Fl_Text_Display*>(window.child(i))) {
        EXPECT_EQ(area->buffer()->length(), (1 << 20) + 15);  // and a line break every 64 KiB
      }
    }
    Fl_Widget* exit = Labelled(window, "Exit");
    (exit ? exit : &window)->do_callback();
  });
  EXPECT_EQ(ShowInfoBox(header), 0);
  EXPECT_TRUE(drawn);
}

// The message box shows its text as typed under the program's name, and a
// close request of the platform ends it like its "OK" does.
TEST_F(BoxFixture, TheMessageBoxShowsItsTextAndEndsOnACloseRequest) {
  bool inspected = false;
  SetShownWindowHook([&](Fl_Window& window) {
    inspected = true;
    EXPECT_STREQ(window.label(), "Vistaloom Player");
    EXPECT_NE(Labelled(window, "Failed to load \"@@home.qlw\""), nullptr);  // shown as typed
    EXPECT_NE(dynamic_cast<Fl_Return_Button*>(Labelled(window, "OK")), nullptr);
    RequestAppTerminate();
  });
  ShowMessageBox("Failed to load \"@home.qlw\"");
  EXPECT_TRUE(inspected);
  ResetInput();
}
