// The settings window on the GUI toolkit; what it offers comes from settings_choices.
#include "player/desktop/settings_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <array>
#include <iostream>
#include <memory>

#include "platform/desktop/file_system.h"
#include "platform/desktop/url_opener.h"
#include "player/app/log.h"
#include "player/app/program_identity.h"
#include "player/desktop/display_mode_query.h"
#include "player/desktop/gui_widgets.h"
#include "player/desktop/label_text.h"
#include "player/desktop/settings.h"
#include "player/desktop/settings_choices.h"

namespace {

constexpr int kClientWidth = 559;
constexpr int kClientHeight = 250;
constexpr int kMargin = 10;
constexpr int kFirstRowY = 16;
constexpr int kRowGap = 16;
constexpr int kComboHeight = 24;
constexpr int kLabelHeight = 26;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 32;

// finished is the flag passed to the window loop. rows is kept so that Chosen can map a menu index
// back to its item value.
struct DialogState {
  bool finished = false;
  std::array<TChoiceRow, 4> rows;
};

// There is one per row, used as the user data of that row's Chosen callback. It must outlive the
// widgets that point to it.
struct ChoiceContext {
  DialogState* state;
  int32_t row;
};

// Serves both the close box and Done. It only sets the flag, and the dialog tears the window down
// after the loop.
void Finish(Fl_Widget*, void* data) {
  static_cast<DialogState*>(data)->finished = true;
}

void OpenMoreInfo(Fl_Widget*, void*) {
  OpenURL(HelpPageAddress());
}

void Chosen(Fl_Widget* widget, void* data) {
  const auto* context = static_cast<ChoiceContext*>(data);
  const int index = static_cast<Fl_Choice*>(widget)->value();
  const auto& items = context->state->rows[static_cast<size_t>(context->row)].items;
  // An index outside the row's items, or no loaded Settings, ignores the choice.
  if (index < 0 || index >= static_cast<int>(items.size()) || !Settings) return;
  // ApplySettings as apply re-derives the budget globals as soon as the budget or quality is
  // changed.
  ApplySettingsChoice(*Settings, context->row, items[static_cast<size_t>(index)].value, ApplySettings);
}

Fl_Choice* AddRow(const TChoiceRow& row, int y) {
  AddLabel(kMargin, y + 2, row.label_width, kLabelHeight, row.label, FL_ALIGN_LEFT);
  auto* choice = new Fl_Choice(kMargin + row.label_width, y, row.combo_width, kComboHeight);
  choice->copy_tooltip(row.tooltip.c_str());
  choice->textsize(kGuiFontSize);
  for (const TChoiceItem& item : row.items) choice->add(MenuItemText(item.text).c_str());
  // This counts on each add making one menu item in row order. A preselected value of -1 shows no
  // item.
  choice->value(row.preselected >= 0 ? choice->menu() + row.preselected : nullptr);
  return choice;
}

}  // namespace

std::string LaunchFile() {
  // Static, so a file argument is returned only on the first call. An argument that is not a file
  // leaves it false, so each later call checks and logs again.
  static bool argument_taken = false;
  if (!argument_taken) {
    const std::string argument = ProgramArgument(1);
    const FileKind kind = argument.empty() ? FileKind::kNone : FileType(argument);
    if (kind == FileKind::kFile) {
      argument_taken = true;  // a later pass shows the window
      Log("Launch Open " + argument, 1);
      return argument;
    }
    // The settings window follows; the log says why the show did not.
    if (!argument.empty()) {
      const char* why = kind == FileKind::kFolder ? "it is a folder" : "there is no such file";
      Log("Not opening \"" + argument + "\": " + why, 1);
    }
  }
  ShowSettingsDialog();
  return "";
}

void ShowSettingsDialog() {
  if (!Settings) Settings = TSettings::LoadSettings();
  FillSettingsFromGlobals(*Settings);
  // Without a display, Save still runs, so values filled in from the globals reach the file.
  if (!OpenGuiDisplay()) {
    std::cerr << "No display to show the settings window on" << std::endl;
    Settings->Save();
    return;
  }
  DialogState state;
  state.rows = BuildSettingsRows(*Settings, ReportedDisplayModes());
  // The widgets keep pointers into contexts and state, and both live in this frame until the
  // window is reset below.
  std::array<ChoiceContext, 4> contexts{};

  int x = 0, y = 0;
  DesktopCentre(kClientWidth, kClientHeight, x, y);
  auto window = std::make_unique<Fl_Window>(x, y, kClientWidth, kClientHeight);
  window->copy_label(kSettingsWindowTitle);
  // Replaces the toolkit's default close handling, which would only hide the window without ending
  // the loop.
  window->callback(Finish, &state);  // the close box
  int row_y = kFirstRowY;
  for (int32_t row = 0; row < 4; ++row) {
    contexts[static_cast<size_t>(row)] = {&state, row};
    Fl_Choice* choice = AddRow(state.rows[static_cast<size_t>(row)], row_y);
    choice->callback(Chosen, &contexts[static_cast<size_t>(row)]);
    row_y += kComboHeight + kRowGap;
  }
  const int button_x = kClientWidth - kMargin - kButtonWidth;
  const int button_y = kClientHeight - kRowGap - kButtonHeight;
  auto* done = new Fl_Return_Button(button_x, button_y, kButtonWidth, kButtonHeight, "Done");
  done->labelsize(kGuiFontSize);
  done->callback(Finish, &state);
  auto* more_info = new TLinkLabel(kMargin, button_y, button_x - kMargin, kButtonHeight, kMoreInfoText);
  more_info->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
  more_info->callback(OpenMoreInfo);
  window->end();

  RunWindowLoop(*window, state.finished);
  // The window is hidden, destroyed and flushed before Save, so it is gone from the screen while
  // the file is written.
  window->hide();
  window.reset();
  Fl::flush();
  Settings->Save();
}
