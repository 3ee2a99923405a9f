// The display modes and the desktop mode for the settings window, asked of the
// graphics library directly (without opening a window).
#pragma once

#include <vector>

#include "player/settings_choices.h"

// The modes of the first display in the library's order; empty when there is
// no display.
std::vector<TDisplayMode> ReportedDisplayModes();
