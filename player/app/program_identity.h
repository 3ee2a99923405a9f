// Who the program is and how it was started: the title its windows bear, the
// build it comes from, and its command line as the entry received it.
#pragma once

#include <string>

constexpr const char* kWindowTitle = "Vistaloom Player";
constexpr const char* kKioskWindowTitle = "Vistaloom Kiosk Player";
constexpr const char* kBuildId = "player1.1.2win";

// The window title of this build.
const char* WindowTitle();

// The program's command line as ProgramEntry received it.
int ProgramArgumentCount();
std::string ProgramArgument(int index);
void SetProgramArguments(int argc, char** argv);
