// What the settings window and the boxes share on top of the GUI toolkit: the
// display check, the link label, the centring, and the event loop that waits
// for one event at a time.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>

constexpr int kGuiFontSize = 14;
Fl_Color LinkColor();

// Connects the toolkit to the X display; false, with nothing opened, when
// there is none (the toolkit would end the process instead).
bool OpenGuiDisplay();

// A label that reports a mouse button released over it through its callback.
class TLinkLabel : public Fl_Box {
 public:
  TLinkLabel(int x, int y, int w, int h, const std::string& text);
  int handle(int event) override;
};

// A label in the GUI's font at the given place, its text shown as typed.
Fl_Box* AddLabel(int x, int y, int w, int h, const std::string& text, Fl_Align align, Fl_Font font = FL_HELVETICA);

// The top-left corner that centres a client area of this size on the desktop.
void DesktopCentre(int width, int height, int& x, int& y);

enum class LoopEnd { kFinished, kTerminateRequested };
// Shows the window and takes events one at a time until `finished` is set or
// the platform asks the application to close (the request stays pending, so
// the main body sees it too).
LoopEnd RunWindowLoop(Fl_Window& window, const bool& finished);

// Called once with each window right after it is shown (tests drive the
// window from here); nullptr removes it.
void SetShownWindowHook(std::function<void(Fl_Window&)> hook);
