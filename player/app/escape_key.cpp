// The Escape kept across loads: an event hook notes it when the polled input
// takes its event in, before any flush can drop its hit.
#include "player/app/escape_key.h"

#include <cstdint>

#include "platform/core/millisecs.h"
#include "platform/display/input.h"

namespace {

constexpr int32_t kEscapeKey = 27;

bool escape_pending = false;

TEvent* NoteEscapeEvent(int32_t, TEvent* data) {
  if (data != nullptr && data->id == EVENT_KEYDOWN && data->data == kEscapeKey) escape_pending = true;
  return data;
}

// Takes in the events queued meanwhile (the hook notes an Escape among them),
// and a hit that came while the hook was off.
void NoteEscape() {
  if (KeyHit(kEscapeKey) != 0) escape_pending = true;
}

}  // namespace

void StartKeepingEscape() {
  NoteEscape();
  escape_pending = false;
  RemoveHook(EmitEventHook, NoteEscapeEvent);  // never twice
  AddHook(EmitEventHook, NoteEscapeEvent);
}

void StopKeepingEscape() {
  RemoveHook(EmitEventHook, NoteEscapeEvent);
  escape_pending = false;
}

bool EscapePending() {
  NoteEscape();
  return escape_pending;
}

bool TakeEscape() {
  const bool hit = EscapePending();
  escape_pending = false;
  return hit;
}

bool LeaveRequested() {
  return EscapePending() || AppTerminateRequested();
}

bool LeaveWatch::Requested() {
  constexpr int64_t kLookEveryMs = 20;
  if (requested_) return true;
  const int64_t now = MilliSecs();
  if (now < next_look_) return false;
  next_look_ = now + kLookEveryMs;
  requested_ = LeaveRequested();
  return requested_;
}
