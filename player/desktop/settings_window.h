// The choice of the content file and the settings window shown when there is
// none: display mode, video memory budget, image quality and auto-activation
// timeout. Closing the window saves the settings.
#pragma once

#include <string>

// The first command-line argument when it names an existing file (taken once),
// else the settings window and "".
std::string LaunchFile();

// Shows the settings window until it is closed, changing Settings as the user
// chooses, then saves them. Without a display nothing is shown and the
// settings are saved as they are.
void ShowSettingsDialog();

constexpr const char* kSettingsWindowTitle = "Vistaloom Player Settings";
constexpr const char* kMoreInfoText = "Click Here for More Info on Vistaloom";
