// Operations of the player's modules that MainBody calls. Each module defines
// its own; until a module lands, pending_parts.cpp holds the least that keeps
// the program honest, and the module removes its entry there when it arrives.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

class TWrapperHeader;
class TElement;

// Content file: the header, or Null when the file cannot be read.
std::shared_ptr<TWrapperHeader> LoadWrapper(const std::string& path);

// Choice of the content file: the first argument when it names a file (once),
// otherwise the settings window and "".
#include "player/settings_window.h"

// Registers the content-file extension for the current user.
#include "player/file_association.h"

// 3D display: start, end; on-screen items; the tool set's first switch; the run loop.
int Start3D(int width, int height, int depth, int mode, int hertz, const std::string& spark_picture, int attach_only);
void End3D();
void BuildOSD(int size);
void SwitchToolSetToNextSet();
int RunLoop();
void InstallKeyEventHook();
void RemoveKeyEventHook();
void FreeWheels();

// Desktop mode for the display when the settings name none: platform/display.h.

// Boxes between play cycles: 1 for "Play", 0 for "Exit" or closed.
#include "player/info_boxes.h"

// True when the platform reports a request to close the application.
bool AppTerminateRequested();

// Module start-up in InitCore's order.
void InitPlayerModules();
