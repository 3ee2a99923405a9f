// Polled keyboard and mouse input, the request to close the application and
// the emitted-event hook. SDL events are collected into a polled state; keys
// keep the player's own numbers (Windows virtual-key codes), SDL scancodes are
// mapped onto them. Main thread only.
#pragma once

#include <cstdint>

union SDL_Event;

// Event ids and modifier bits handed to the emitted-event hook.
enum EventId : int32_t {
  EVENT_APPTERMINATE = 0x103,
  EVENT_KEYDOWN = 0x201,  // 513
  EVENT_KEYUP = 0x202,
  EVENT_MOUSEDOWN = 0x401,
  EVENT_MOUSEUP = 0x402,
  EVENT_MOUSEMOVE = 0x403,
  EVENT_MOUSEWHEEL = 0x404,
};
enum EventModifier : int32_t { MODIFIER_SHIFT = 1, MODIFIER_CONTROL = 2, MODIFIER_OPTION = 4, MODIFIER_SYSTEM = 8 };

struct TEvent {
  int32_t id = 0;
  int32_t data = 0;  // key code or mouse button; wheel steps for EVENT_MOUSEWHEEL
  int32_t mods = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// The hook every event is emitted through, and its id.
constexpr int32_t EmitEventHook = 1;
using EventHookFunction = TEvent* (*)(int32_t hook_id, TEvent* data);
// Hooks run in the order added; each gets what the one before returned, and a
// Null result stops the event there.
void AddHook(int32_t hook_id, EventHookFunction hook);
void RemoveHook(int32_t hook_id, EventHookFunction hook);
// Runs the hooks on an event; returns what the last one returned.
TEvent* EmitEvent(TEvent& event);

// Virtual-key code of an SDL scancode; 0 for keys the player has no code for.
int32_t VirtualKeyFromScancode(int32_t scancode);

// Takes every queued SDL event into the polled state (nothing before SDL's
// video system runs). The queries below call it themselves.
void PollSystem();
// Feeds one SDL event into the polled state and the hook (PollSystem's step;
// tests feed events directly).
void HandleSdlEvent(const SDL_Event& event);

// Hits count the presses since the last read; reading resets them.
int32_t KeyHit(int32_t key);
int32_t KeyDown(int32_t key);
void FlushKeys();
// Buttons: 1 left, 2 right, 3 middle.
int32_t MouseHit(int32_t button);
int32_t MouseDown(int32_t button);
int32_t MouseX();
int32_t MouseY();
// Wheel position: the sum of the wheel steps so far.
int32_t MouseZ();
// Movement in pixels since the last read of each; reading resets it.
int32_t MouseXSpeed();
int32_t MouseYSpeed();
void FlushMouse();

// True once the platform reported a request to close the application (the
// window's close button, a quit signal). Asking does not consume it: every
// caller that polls it afterwards sees it too.
bool AppTerminateRequested();
// Raises the request (as a quit event does).
void RequestAppTerminate();
// Clears the whole polled state and the request (for tests and a fresh start).
void ResetInput();
