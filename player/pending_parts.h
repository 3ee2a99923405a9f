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

// 3D display: start, end; the run loop and its key hook.
#include "player/core_3d.h"
#include "player/run_loop.h"

// On-screen items (BuildOSD); the tool set's first switch, freeing the
// wheels and the modules' start-up.
#include "player/osd_item.h"
#include "player/play_cycle.h"

// Desktop mode for the display when the settings name none: platform/display.h.

// Boxes between play cycles: 1 for "Play", 0 for "Exit" or closed.
#include "player/info_boxes.h"

// The platform's request to close the application (AppTerminateRequested).
#include "platform/input.h"
