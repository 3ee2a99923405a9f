// Polled keyboard and mouse state, filled from SDL's event queue, and the hook
// every event is emitted through.
#include "platform/display/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Keys are indexed by their own number, so valid codes run 1 to 255; slot 0 stays unused because 0
// marks a scancode with no code.
constexpr int kKeyCount = 256;
// Slot 0 is unused as well, so valid buttons are 1 to 3.
constexpr int kButtonCount = 4;  // 1 left, 2 right, 3 middle

struct PolledState {
  // Presses counted since the last KeyHit of that key; releases do not lower it.
  std::array<int32_t, kKeyCount> keyHits{};
  std::array<int32_t, kKeyCount> keyDown{};
  std::array<int32_t, kButtonCount> mouseHits{};
  std::array<int32_t, kButtonCount> mouseDown{};
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t mouseZ = 0;
  // Sums of SDL's relative motion, growing until MouseXSpeed or MouseYSpeed reads and zeroes them.
  int32_t mouseXSpeed = 0;
  int32_t mouseYSpeed = 0;
};

PolledState& State() {
  static PolledState state;
  return state;
}

std::atomic<bool> terminateRequested{false};

// Only the thread that started the program polls SDL (its video thread).
const std::thread::id kMainThread = std::this_thread::get_id();

std::vector<EventHookFunction>& Hooks() {
  static std::vector<EventHookFunction> hooks;
  return hooks;
}

// SDL's left and right flags share one bit here. For example, left Shift with right Ctrl held
// gives 1 | 2 = 3.
int32_t ModifiersOf(uint16_t sdl_mods) {
  int32_t mods = 0;
  if (sdl_mods & KMOD_SHIFT) mods |= MODIFIER_SHIFT;
  if (sdl_mods & KMOD_CTRL) mods |= MODIFIER_CONTROL;
  if (sdl_mods & KMOD_ALT) mods |= MODIFIER_OPTION;
  if (sdl_mods & KMOD_GUI) mods |= MODIFIER_SYSTEM;
  return mods;
}

// SDL's buttons (1 left, 2 middle, 3 right) as the player numbers them.
int32_t ButtonOf(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

// Zero and out-of-range codes fail here, so unmapped keys change no state and emit nothing.
bool ValidKey(int32_t key) { return key > 0 && key < kKeyCount; }
bool ValidButton(int32_t button) { return button > 0 && button < kButtonCount; }

void Emit(int32_t id, int32_t data, int32_t mods) {
  // Events are stamped with the last known pointer position, which is why OnButton stores the
  // button's position before emitting.
  TEvent event{id, data, mods, State().mouseX, State().mouseY};
  EmitEvent(event);
}

void OnKey(const SDL_KeyboardEvent& key, bool down) {
  const int32_t vk = VirtualKeyFromScancode(key.keysym.scancode);
  if (!ValidKey(vk)) return;
  PolledState& state = State();
  if (down) {
    // Auto-repeat is ignored, so a held key counts as one hit and emits one keydown; a release
    // always clears the key and emits.
    if (key.repeat) return;
    ++state.keyHits[vk];
    state.keyDown[vk] = 1;
  } else {
    state.keyDown[vk] = 0;
  }
  Emit(down ? EVENT_KEYDOWN : EVENT_KEYUP, vk, ModifiersOf(key.keysym.mod));
}

void OnButton(const SDL_MouseButtonEvent& button, bool down) {
  const int32_t b = ButtonOf(button.button);
  if (!ValidButton(b)) return;
  PolledState& state = State();
  state.mouseX = button.x;
  state.mouseY = button.y;
  if (down) ++state.mouseHits[b];
  state.mouseDown[b] = down ? 1 : 0;
  // Button events carry no modifiers, so the keyboard's current state is asked for.
  Emit(down ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, b, ModifiersOf(static_cast<uint16_t>(SDL_GetModState())));
}

void OnMotion(const SDL_MouseMotionEvent& motion) {
  PolledState& state = State();
  state.mouseX = motion.x;
  state.mouseY = motion.y;
  // Example: motions with xrel 3 and then -1 make MouseXSpeed return 2 and then 0.
  state.mouseXSpeed += motion.xrel;
  state.mouseYSpeed += motion.yrel;
  Emit(EVENT_MOUSEMOVE, 0, 0);
}

void OnWheel(const SDL_MouseWheelEvent& wheel) {
  // A flipped report is negated so steps keep SDL's normal sign; the same value goes into MouseZ
  // and the event's data.
  const int32_t steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  State().mouseZ += steps;
  Emit(EVENT_MOUSEWHEEL, steps, 0);
}

}  // namespace

void AddHook(int32_t hook_id, EventHookFunction hook) {
  // Only the emit hook id is accepted and null is ignored; a hook added twice runs twice.
  if (hook_id != EmitEventHook || hook == nullptr) return;
  Hooks().push_back(hook);
}

void RemoveHook(int32_t hook_id, EventHookFunction hook) {
  if (hook_id != EmitEventHook) return;
  auto& hooks = Hooks();
  const auto found = std::find(hooks.begin(), hooks.end(), hook);
  // Only the first matching entry is removed.
  if (found != hooks.end()) hooks.erase(found);
}

TEvent* EmitEvent(TEvent& event) {
  TEvent* data = &event;
  // A copy, so a hook may remove itself while it runs.
  const std::vector<EventHookFunction> hooks = Hooks();
  for (const EventHookFunction hook : hooks) {
    data = hook(EmitEventHook, data);
    // With no hooks, the event's own address comes back.
    if (data == nullptr) break;
  }
  return data;
}

int32_t VirtualKeyFromScancode(int32_t scancode) {
  // SDL numbers the scancodes of letters, of 1 to 9, of F1 to F12 and of keypad 1 to 9 in unbroken
  // runs, so each run maps by offset. For example, SDL_SCANCODE_C gives 'A' + 2 = 'C', and F5
  // gives 112 + 4 = 116.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 112 + (scancode - SDL_SCANCODE_F1);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 97 + (scancode - SDL_SCANCODE_KP_1);
  switch (scancode) {
    // In SDL, 0 follows 9 rather than preceding 1, so it needs its own case.
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_LSHIFT: return 160;
    case SDL_SCANCODE_RSHIFT: return 161;
    case SDL_SCANCODE_LCTRL: return 162;
    case SDL_SCANCODE_RCTRL: return 163;
    case SDL_SCANCODE_LALT: return 164;
    case SDL_SCANCODE_RALT: return 165;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: return 0;
  }
}

void HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    // A quit event and the window's close button raise the same request.
    case SDL_QUIT: RequestAppTerminate(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestAppTerminate();
      break;
    case SDL_KEYDOWN: OnKey(event.key, true); break;
    case SDL_KEYUP: OnKey(event.key, false); break;
    case SDL_MOUSEBUTTONDOWN: OnButton(event.button, true); break;
    case SDL_MOUSEBUTTONUP: OnButton(event.button, false); break;
    case SDL_MOUSEMOTION: OnMotion(event.motion); break;
    case SDL_MOUSEWHEEL: OnWheel(event.wheel); break;
    default: break;
  }
}

void PollSystem() {
  // Calls from other threads or before video is initialised return at once, so the queries then
  // report only state already collected.
  if (std::this_thread::get_id() != kMainThread) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleSdlEvent(event);
}

int32_t KeyHit(int32_t key) {
  PollSystem();
  if (!ValidKey(key)) return 0;
  // A read returns the count and zeroes it. For example, three presses read as 3 and then 0.
  return std::exchange(State().keyHits[key], 0);
}

int32_t KeyDown(int32_t key) {
  PollSystem();
  return ValidKey(key) ? State().keyDown[key] : 0;
}

void FlushKeys() {
  PollSystem();
  // Polling first consumes any pending events before the clear. A key still held stays 0 until it
  // is pressed again, since repeats are ignored.
  State().keyHits.fill(0);
  State().keyDown.fill(0);
}

int32_t MouseHit(int32_t button) {
  PollSystem();
  if (!ValidButton(button)) return 0;
  return std::exchange(State().mouseHits[button], 0);
}

int32_t MouseDown(int32_t button) {
  PollSystem();
  return ValidButton(button) ? State().mouseDown[button] : 0;
}

int32_t MouseX() {
  PollSystem();
  return State().mouseX;
}

int32_t MouseY() {
  PollSystem();
  return State().mouseY;
}

int32_t MouseZ() {
  PollSystem();
  // Neither a read nor FlushMouse resets the wheel sum; only ResetInput does.
  return State().mouseZ;
}

int32_t MouseXSpeed() {
  PollSystem();
  return std::exchange(State().mouseXSpeed, 0);
}

int32_t MouseYSpeed() {
  PollSystem();
  return std::exchange(State().mouseYSpeed, 0);
}

void FlushMouse() {
  PollSystem();
  State().mouseHits.fill(0);
  State().mouseDown.fill(0);
  State().mouseXSpeed = 0;
  State().mouseYSpeed = 0;
}

bool AppTerminateRequested() {
  // Polling first lets a quit event still waiting in SDL's queue count on this very call.
  PollSystem();
  return terminateRequested.load();
}

void RequestAppTerminate() {
  // The exchange makes only the first request emit EVENT_APPTERMINATE; later calls do nothing
  // until ResetInput.
  if (terminateRequested.exchange(true)) return;
  TEvent event{EVENT_APPTERMINATE, 0, 0, State().mouseX, State().mouseY};
  EmitEvent(event);
}

void ResetInput() {
  // Registered hooks are kept.
  State() = PolledState{};
  terminateRequested = false;
}
