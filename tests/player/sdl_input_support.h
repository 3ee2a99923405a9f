// Input handed to the player as the platform delivers it from SDL, for tests
// on a display: the pointer moved, a left click at a point, a key pressed.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/input.h"

// The pointer put on the point, once the window's own events agree.
inline void WarpMouseTo(int32_t x, int32_t y) {
  SDL_WarpMouseInWindow(GraphicsWindow(), x, y);
  for (int i = 0; i < 100 && (MouseX() != x || MouseY() != y); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The pointer moved to the point, by way of the point beside it: a warp onto
// the point where the pointer stands already (an earlier test of the process
// left it there) moves nothing, and no event would say where it is.
inline void MoveMouseTo(int32_t x, int32_t y) {
  WarpMouseTo(x > 0 ? x - 1 : x + 1, y);
  WarpMouseTo(x, y);
}

// The pointer moved to the point, then a click there.
inline void ClickAt(int32_t x, int32_t y) {
  MoveMouseTo(x, y);
  SDL_Event event{};
  event.button.x = x;
  event.button.y = y;
  event.button.button = SDL_BUTTON_LEFT;
  event.type = SDL_MOUSEBUTTONDOWN;
  HandleSdlEvent(event);
  event.type = SDL_MOUSEBUTTONUP;
  HandleSdlEvent(event);
}

inline void PressKey(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  HandleSdlEvent(event);
}
