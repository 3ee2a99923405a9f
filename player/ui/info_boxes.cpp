// The info and details boxes on the GUI toolkit; what they show comes from box_layout.
#include "player/ui/info_boxes.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <iostream>
#include <vector>

#include "platform/core/program_error.h"
#include "platform/desktop/url_opener.h"
#include "player/app/program_identity.h"
#include "player/desktop/gui_widgets.h"
#include "player/desktop/label_text.h"
#include "player/ui/box_layout.h"

namespace {

// The window is centred as though it were this tall, not at layout.height; layout.top_shift then
// moves it down from there, and layout.height gives its real size.
constexpr int kFirstHeight = 250;

// Lives on ShowBox's stack and is handed to every closing callback, so those callbacks may only
// run while ShowBox's loop is running; the loop watches finished, and result is read after it.
struct BoxState {
  bool finished = false;
  int result = 0;
};

// Used by the Exit button and the window's own callback, so either one ends the box with 0.
void CloseWithZero(Fl_Widget*, void* data) {
  auto* state = static_cast<BoxState*>(data);
  state->result = 0;
  state->finished = true;
}

void CloseWithOne(Fl_Widget*, void* data) {
  auto* state = static_cast<BoxState*>(data);
  state->result = 1;
  state->finished = true;
}

// The box stays open; the opener refuses anything but web and mail links and the help page.
void OpenAddress(Fl_Widget*, void* data) {
  // data points at the widget's address string inside the layout, which ShowBox keeps alive for
  // the whole loop; an empty address does nothing.
  const auto* address = static_cast<const std::string*>(data);
  if (!address->empty()) OpenURL(*address);
}

// The buffer is kept in buffers because the display only points at it; the display itself becomes
// a child of the window being built, which is still open for children until ShowBox calls end().
void AddTextArea(const TBoxWidget& widget, std::vector<std::unique_ptr<Fl_Text_Buffer>>& buffers) {
  buffers.push_back(std::make_unique<Fl_Text_Buffer>());
  buffers.back()->text(widget.text.c_str());
  auto* area = new Fl_Text_Display(widget.x, widget.y, widget.w, widget.h);
  area->buffer(buffers.back().get());
  area->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  area->textfont(FL_HELVETICA);
  area->textsize(kGuiFontSize);
}

void AddWidget(const TBoxWidget& widget, BoxState& state, std::vector<std::unique_ptr<Fl_Text_Buffer>>& buffers) {
  // FLTK callbacks take a non-const void*; OpenAddress only reads through this pointer.
  const auto address = const_cast<std::string*>(&widget.address);
  switch (widget.part) {
    case BoxPart::kCaption:
    case BoxPart::kValue:
    case BoxPart::kHeading:
      AddLabel(widget.x, widget.y, widget.w, widget.h, widget.text, FL_ALIGN_LEFT);
      break;
    case BoxPart::kBoldValue:
      AddLabel(widget.x, widget.y, widget.w, widget.h, widget.text, FL_ALIGN_LEFT, FL_HELVETICA_BOLD);
      break;
    case BoxPart::kLink: {
      auto* link = new TLinkLabel(widget.x, widget.y, widget.w, widget.h, widget.text);
      link->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      link->callback(OpenAddress, address);
      break;
    }
    case BoxPart::kMoreInfo: {
      auto* link = new TLinkLabel(widget.x, widget.y, widget.w, widget.h, widget.text);
      link->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
      link->callback(OpenAddress, address);
      break;
    }
    case BoxPart::kTextArea:
      AddTextArea(widget, buffers);
      break;
    case BoxPart::kMessage:
      AddLabel(widget.x, widget.y, widget.w, widget.h, widget.text, FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
      break;
    case BoxPart::kExitButton: {
      auto* exit = new Fl_Button(widget.x, widget.y, widget.w, widget.h);
      exit->copy_label(LabelText(widget.text).c_str());
      exit->labelsize(kGuiFontSize);
      // Escape on the Exit button gives the same 0 as closing the window.
      exit->shortcut(FL_Escape);
      exit->callback(CloseWithZero, &state);
      break;
    }
    case BoxPart::kPlayButton: {
      // A return button also fires on Enter, so Enter plays.
      auto* play = new Fl_Return_Button(widget.x, widget.y, widget.w, widget.h);
      play->copy_label(LabelText(widget.text).c_str());
      play->labelsize(kGuiFontSize);
      play->callback(CloseWithOne, &state);
      break;
    }
  }
}

}  // namespace

int ShowBox(const TBoxLayout& layout) {
  if (!OpenGuiDisplay()) {
    std::cerr << "No display to show \"" << layout.title << "\" on" << std::endl;
    return 0;
  }
  BoxState state;
  // The text areas keep pointers into their buffers: the buffers go after the window.
  std::vector<std::unique_ptr<Fl_Text_Buffer>> buffers;
  int x = 0, y = 0;
  DesktopCentre(layout.width, kFirstHeight, x, y);
  auto window = std::make_unique<Fl_Window>(x, y + layout.top_shift, layout.width, layout.height);
  window->copy_label(layout.title.c_str());
  if (layout.grey_background) window->color(fl_rgb_color(128, 128, 128));
  // Set before the widgets are added: FLTK runs this callback for the close box and for Escape
  // when no widget takes the key.
  window->callback(CloseWithZero, &state);  // the close box and Escape
  for (const TBoxWidget& widget : layout.widgets) AddWidget(widget, state, buffers);
  window->end();

  // A termination request ends the loop with 0 whatever button state was left behind.
  const LoopEnd end = RunWindowLoop(*window, state.finished);
  window->hide();
  // The window and its child widgets are destroyed here, while buffers still exist; flushing then
  // takes the hidden window off the display before returning.
  window.reset();
  Fl::flush();
  return end == LoopEnd::kTerminateRequested ? 0 : state.result;
}

int ShowInfoBox(const std::shared_ptr<TWrapperHeader>& header) {
  if (!header) ProgramError("ShowInfoBox: the content header is Null");
  return ShowBox(InfoBoxLayout(*header));
}

int ShowDetailsBox(const std::shared_ptr<TElement>& element) {
  if (!element) ProgramError("ShowDetailsBox: the element is Null");
  return ShowBox(DetailsBoxLayout(*element));
}

void ShowMessageBox(const std::string& text) {
  if (!OpenGuiDisplay()) {
    std::cerr << text << std::endl;
    return;
  }
  // The message box's result is not needed: every way of closing it simply returns.
  ShowBox(MessageBoxLayout(WindowTitle(), text));
}
