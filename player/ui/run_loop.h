// The run loop of a play cycle: input, clicks on the on-screen items, wheels,
// link caption and pictures, dragging, the fading of the on-screen items, the
// per-frame update, the render and the 2D overlay. Also the keyboard handling,
// the Ctrl+Q / Alt+F4 hook and the next/previous set operations.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/input.h"
#include "player/show/set_choices.h"
#include "player/show/set_progress.h"

// What the viewer had when the last run loop ended for a box; the next play
// cycle gives it back: the set where it stood (the play cycle loads it), and
// the sets' auto-activation choices, the active picture (DetailsElement) with
// its level and time left before the camera, the pause and the speed (the run
// loop's start). Empty when the run loop ended otherwise, and once the next
// run loop has started from it.
struct TReturnPoint {
  TSetProgress set;
  std::vector<TSetChoice> choices;
  int32_t pictureLevel = 0;
  float pictureTime = 0.0f;
  int32_t paused = 0;
  float speed = 1.0f;
};
extern std::optional<TReturnPoint> ReturnPoint;

// 0 quit, 1 info box, 2 details box.
int32_t RunLoop();
// 1 when Esc was hit or the application was asked to close, else 0.
int32_t HandleKeys();
// Ends the program on Ctrl+Q or Alt+F4; returns data unchanged otherwise.
TEvent* KeyEventHook(int32_t hookId, TEvent* data);
// While 3D runs: KeyEventHook, and Escape kept through the flushes of loads.
void InstallKeyEventHook();
void RemoveKeyEventHook();
// 1 when the on-screen items were restored (the switch took under 1000 ms).
int32_t NextSet();
// 1 when the set before the current one already had its pictures loaded.
int32_t PreviousSet();
// Sets fade step and/or alpha (values of -1 or less keep the present one) of
// every on-screen item and both wheels; the items' mean alpha before the call.
float SetOSDFade(float fadeStep, float alpha);

// The speed steps of the faster and slower buttons (never 0, within +-32).
float FasterSpeed(float speed);
float SlowerSpeed(float speed);
