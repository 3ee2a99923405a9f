// The run loop: one iteration per frame on the main thread.
#include "player/run_loop.h"

#include "platform/program_error.h"

namespace {
constexpr int32_t kKeyQ = 81;
constexpr int32_t kKeyF4 = 115;
constexpr float kMaxSpeed = 32.0f;
constexpr float kMinSpeed = 0.25f;
}  // namespace

// Every event is passed back unchanged; a key-down of Ctrl+Q or Alt+F4 ends the process with 0
// before it returns.
TEvent* KeyEventHook(int32_t, TEvent* data) {
  if (data == nullptr || data->id != EVENT_KEYDOWN) return data;
  const bool ctrlQ = (data->mods & MODIFIER_CONTROL) != 0 && data->data == kKeyQ;
  const bool altF4 = (data->mods & MODIFIER_OPTION) != 0 && data->data == kKeyF4;
  if (ctrlQ || altF4) ExitNow(0);
  return data;
}

void InstallKeyEventHook() { AddHook(EmitEventHook, KeyEventHook); }
void RemoveKeyEventHook() { RemoveHook(EmitEventHook, KeyEventHook); }

// A positive speed doubles, capped at 32. A negative one halves toward zero and becomes +0.25 once
// it would pass -0.25: -0.5 gives -0.25, which gives +0.25. Zero also gives +0.25.
float FasterSpeed(float speed) {
  if (speed > 0.0f) return speed * 2.0f > kMaxSpeed ? kMaxSpeed : speed * 2.0f;
  const float next = speed / 2.0f;
  return next > -kMinSpeed ? kMinSpeed : next;
}

// This mirrors FasterSpeed: 0.25 halves to 0.125, below the minimum, so -0.25 is returned.
// Negative speeds double down to -32. Zero stays 0.
float SlowerSpeed(float speed) {
  if (speed > 0.0f) {
    const float next = speed / 2.0f;
    return next < kMinSpeed ? -kMinSpeed : next;
  }
  return speed * 2.0f < -kMaxSpeed ? -kMaxSpeed : speed * 2.0f;
}

int32_t RunLoop() { return 0; }
int32_t HandleKeys() { return AppTerminateRequested() ? 1 : 0; }
int32_t NextSet() { return 0; }
int32_t PreviousSet() { return 0; }
float SetOSDFade(float, float) { return 0.0f; }
