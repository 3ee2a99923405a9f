// Polled input from SDL events: key codes, hits read once, mouse speeds and
// wheel, the close request that every caller sees, and the event hook.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/display/input.h"

namespace {

// Builds a zeroed event, so every field the test leaves out reads as zero; the repeat flag becomes
// 1 only when asked, which the hit test uses to feed a held key's auto-repeat.
SDL_Event KeyEvent(SDL_Scancode code, bool down, uint16_t mods = 0, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mods;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// Sets both the absolute position and the relative movement, because the mouse test checks that
// position follows the latest event while the relative parts add up.
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return event;
}

// ResetInput runs before and after every test, so keys, hits, speeds and hooks left by one test
// cannot change another, whatever order gtest picks.
class Input : public ::testing::Test {
 protected:
  void SetUp() override { ResetInput(); }
  void TearDown() override { ResetInput(); }
};

TEST_F(Input, ScancodesMapOntoVirtualKeyCodes) {
  const struct {
    SDL_Scancode code;
    int32_t vk;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_RIGHT, 39},  {SDL_SCANCODE_0, 48},          {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_9, 57},      {SDL_SCANCODE_A, 65},          {SDL_SCANCODE_Q, 81},
      {SDL_SCANCODE_Z, 90},      {SDL_SCANCODE_F4, 115},        {SDL_SCANCODE_LEFTBRACKET, 219},
      {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_LCTRL, 162}, {SDL_SCANCODE_UNKNOWN, 0},
  };
  // Streaming the scancode names the failing row of the table.
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.code), c.vk) << c.code;
}

// The first down event makes one hit; the second carries repeat = 1 and must not add another, so
// the second KeyHit reads 0. Codes 999 and -1 lie outside any key and must read 0.
TEST_F(Input, AKeyHitIsReadOnceAndRepeatsDoNotCount) {
  HandleSdlEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
  HandleSdlEvent(KeyEvent(SDL_SCANCODE_SPACE, true, 0, true));
  EXPECT_EQ(KeyDown(32), 1);
  EXPECT_EQ(KeyHit(32), 1);
  EXPECT_EQ(KeyHit(32), 0);
  HandleSdlEvent(KeyEvent(SDL_SCANCODE_SPACE, false));
  EXPECT_EQ(KeyDown(32), 0);
  EXPECT_EQ(KeyHit(999), 0);
  EXPECT_EQ(KeyHit(-1), 0);
}

// Speeds add up until read: 3 + 5 = 8 and -2 + -2 = -4, and reading MouseXSpeed empties it to 0.
// The wheel position adds 2 + 2 = 4, and a button press also moves the position, to 40.
TEST_F(Input, MouseSpeedsAddUpUntilReadAndTheWheelKeepsItsPosition) {
  HandleSdlEvent(Motion(10, 20, 3, -2));
  HandleSdlEvent(Motion(15, 18, 5, -2));
  EXPECT_EQ(MouseX(), 15);
  EXPECT_EQ(MouseY(), 18);
  EXPECT_EQ(MouseXSpeed(), 8);
  EXPECT_EQ(MouseXSpeed(), 0);
  EXPECT_EQ(MouseYSpeed(), -4);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  HandleSdlEvent(wheel);
  HandleSdlEvent(wheel);
  EXPECT_EQ(MouseZ(), 4);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 40;
  click.button.y = 50;
  HandleSdlEvent(click);
  EXPECT_EQ(MouseDown(1), 1);
  EXPECT_EQ(MouseHit(1), 1);
  EXPECT_EQ(MouseHit(1), 0);
  EXPECT_EQ(MouseDown(2), 0);
  EXPECT_EQ(MouseX(), 40);
}

// The settings window and the boxes poll the request while they wait; the main
// body must still see it afterwards.
TEST_F(Input, TheCloseRequestIsNotConsumedByAsking) {
  EXPECT_FALSE(AppTerminateRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  HandleSdlEvent(quit);
  EXPECT_TRUE(AppTerminateRequested());
  EXPECT_TRUE(AppTerminateRequested());
}

// The hook records the event it saw and its modifier bits, then returns the same pointer so
// emission goes on.
TEvent* lastSeen = nullptr;
int32_t seenMods = 0;
TEvent* Recorder(int32_t hookId, TEvent* data) {
  EXPECT_EQ(hookId, EmitEventHook);
  lastSeen = data;
  seenMods = data->mods;
  return data;
}
// Returning nullptr stops the event, so EmitEvent reports nullptr.
TEvent* Swallower(int32_t, TEvent*) { return nullptr; }

// Left control in SDL must arrive as MODIFIER_CONTROL. Once both hooks are removed, EmitEvent
// hands the event back untouched.
TEST_F(Input, KeyEventsAreEmittedThroughTheHooksInOrder) {
  AddHook(EmitEventHook, Recorder);
  HandleSdlEvent(KeyEvent(SDL_SCANCODE_Q, true, KMOD_LCTRL));
  ASSERT_NE(lastSeen, nullptr);
  EXPECT_EQ(seenMods, MODIFIER_CONTROL);

  TEvent event{EVENT_KEYDOWN, 81, 0, 0, 0};
  EXPECT_EQ(EmitEvent(event), &event);
  AddHook(EmitEventHook, Swallower);
  EXPECT_EQ(EmitEvent(event), nullptr);
  RemoveHook(EmitEventHook, Swallower);
  RemoveHook(EmitEventHook, Recorder);
  // Cleared so the last check proves Recorder no longer runs.
  lastSeen = nullptr;
  EXPECT_EQ(EmitEvent(event), &event);
  EXPECT_EQ(lastSeen, nullptr);
}

}  // namespace
