// The player's entry and outermost control flow: start-up, the play loop of
// load / 3D / run loop / boxes, and the end.
#pragma once

#include <string>

constexpr const char* kTestContentFile = "Test2.qlw";

// Runs MainBody once and ends the process with its result; a second call returns.
void ProgramEntry(int argc, char** argv);
int MainBody();
void InitCore();
// One play cycle: the content file loaded, 3D started, the run loop, 3D ended
// and the box asked for; true when the box's "Play" asks for another cycle.
bool PlayCycle(const std::string& path);
// Steps of a play cycle: copies the settings into the globals, each only when
// it is set; opens the display with the settings' mode, else the desktop's.
void CopySettingsToGlobals();
void StartDisplay();
void StartSession();
void EndSession();

// "Test2.qlw" when a file of that name is in the working folder, else "".
std::string InitialContentPath();

// Registers the pictures and fonts compiled into the program.
void RegisterEmbeddedFiles();
