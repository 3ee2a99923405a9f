// Shared pieces of the player's small windows.
#include "player/desktop/gui_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/display/input.h"
#include "player/desktop/label_text.h"

namespace {

constexpr double kEventWaitSeconds = 0.25;  // how often a close request of the platform is noticed

// Constructed on first use and shared by RunWindowLoop and SetShownWindowHook; it stays empty
// until a hook is set, so the call after show is then skipped.
std::function<void(Fl_Window&)>& ShownWindowHook() {
  static std::function<void(Fl_Window&)> hook;
  return hook;
}

}  // namespace

Fl_Color LinkColor() {
  return fl_rgb_color(0, 0, 238);
}

bool OpenGuiDisplay() {
  // A non-null fl_display means the toolkit is already connected, so no second connection is
  // opened.
  if (fl_display != nullptr) return true;
  // A null name makes Xlib use the DISPLAY environment variable; handing the open connection to
  // fl_open_display keeps the toolkit from trying on its own.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  fl_open_display(display);
  return true;
}

TLinkLabel::TLinkLabel(int x, int y, int w, int h, const std::string& text) : Fl_Box(x, y, w, h) {
  copy_label(LabelText(text).c_str());
  labelfont(FL_HELVETICA);
  labelsize(kGuiFontSize);
  labelcolor(LinkColor());
}

int TLinkLabel::handle(int event) {
  switch (event) {
    case FL_PUSH:
      return 1;  // so that the release comes here too
    // The callback fires only if the pointer is still over the label, so pressing and then
    // dragging off cancels the click.
    case FL_RELEASE:
      if (Fl::event_inside(this)) do_callback();
      return 1;
    // Returning 1 from FL_ENTER is what makes the toolkit send FL_LEAVE later, so the hand cursor
    // is always reset.
    case FL_ENTER:
      if (window()) window()->cursor(FL_CURSOR_HAND);
      return 1;
    case FL_LEAVE:
      if (window()) window()->cursor(FL_CURSOR_DEFAULT);
      return 1;
    default:
      return Fl_Box::handle(event);
  }
}

Fl_Box* AddLabel(int x, int y, int w, int h, const std::string& text, Fl_Align align, Fl_Font font) {
  auto* label = new Fl_Box(x, y, w, h);
  label->copy_label(LabelText(text).c_str());
  label->labelfont(font);
  label->labelsize(kGuiFontSize);
  label->align(align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return label;
}

// Fl::x/y/w/h give the main screen's work area: for 1920x1080 at 0,0 and a 400x300 window, x = 760
// and y = 390.
void DesktopCentre(int width, int height, int& x, int& y) {
  x = Fl::x() + (Fl::w() - width) / 2;
  y = Fl::y() + (Fl::h() - height) / 2;
}

LoopEnd RunWindowLoop(Fl_Window& window, const bool& finished) {
  window.show();
  if (ShownWindowHook()) ShownWindowHook()(window);
  // `finished` is read by reference, so a callback that sets it during Fl::wait ends the loop on
  // the next check.
  while (!finished) {
    Fl::wait(kEventWaitSeconds);
    // The window is left shown; hiding it is up to the caller.
    if (AppTerminateRequested()) return LoopEnd::kTerminateRequested;
  }
  return LoopEnd::kFinished;
}

void SetShownWindowHook(std::function<void(Fl_Window&)> hook) {
  ShownWindowHook() = std::move(hook);
}
