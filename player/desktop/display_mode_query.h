// The display modes the settings window offers, as the display module reports them.
#pragma once

#include <vector>

#include "player/desktop/settings_choices.h"

// The modes in the display module's order; empty when there is no display.
std::vector<TDisplayMode> ReportedDisplayModes();
