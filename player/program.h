// The player's entry and outermost control flow: start-up, the play loop of
// load / 3D / run loop / boxes, and the end. Also the frame timer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TWrapperHeader;
class TCircleHUDElement;
class TElement;
class TImageSet;

constexpr const char* kWindowTitle = "Vistaloom Player";
constexpr const char* kKioskWindowTitle = "Vistaloom Kiosk Player";
constexpr const char* kBuildId = "player1.1.2win";
constexpr const char* kTestContentFile = "Test2.qlw";

// 1 where a built-in shape may appear on the shapes wheel and counts in the shape budget.
extern std::array<int32_t, 20> AllowedShapes;
// Its value at start-up: shapes 0, 5, 13, 15 and 19 are not allowed.
constexpr std::array<int32_t, 20> kDefaultAllowedShapes = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0};
extern std::shared_ptr<TWrapperHeader> ContentHeader;
extern std::shared_ptr<TCircleHUDElement> ShapesWheel;
extern std::shared_ptr<TCircleHUDElement> SetsWheel;
extern std::shared_ptr<TCircleHUDElement> DraggedWheel;
extern std::shared_ptr<TElement> DetailsElement;
extern std::shared_ptr<TImageSet> SavedSet;
extern float FrameDelta;
extern int64_t LastFrameTime;
extern int64_t LastCollectTime;

// The window title of this build.
const char* WindowTitle();

// Runs MainBody once and ends the process with its result; a second call returns.
void ProgramEntry(int argc, char** argv);
int MainBody();
void InitCore();
// Steps of a play cycle: copies the settings into the globals, each only when
// it is set; opens the display with the settings' mode, else the desktop's.
void CopySettingsToGlobals();
void StartDisplay();
void StartSession();
void EndSession();
void UpdateFrameDelta();

// The program's command line as ProgramEntry received it.
int ProgramArgumentCount();
std::string ProgramArgument(int index);
void SetProgramArguments(int argc, char** argv);

// "Test2.qlw" when a file of that name is in the working folder, else "".
std::string InitialContentPath();

// Registers the pictures and fonts compiled into the program.
void RegisterEmbeddedFiles();
