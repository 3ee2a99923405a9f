// Display modes from the display module, in the settings window's terms.
#include "player/desktop/display_mode_query.h"

#include "platform/display/display.h"

std::vector<TDisplayMode> ReportedDisplayModes() {
  std::vector<TDisplayMode> modes;
  for (const DisplayMode& mode : DisplayModes()) modes.push_back({mode.width, mode.height, mode.depth, mode.hertz});
  return modes;
}
