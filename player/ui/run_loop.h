// The run loop of a play cycle: input, clicks on the on-screen items, wheels,
// link caption and pictures, dragging, the fading of the on-screen items, the
// per-frame update, the render and the 2D overlay. Also the keyboard handling,
// the Ctrl+Q / Alt+F4 hook and the next/previous set operations.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/input.h"

class TImageSet;

// The set that was shown when the last run loop ended; the next one goes back to it.
extern std::shared_ptr<TImageSet> SavedSet;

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
