// The display: one SDL2 window with a compatibility-profile OpenGL context,
// full screen or windowed, the display modes and the desktop's own mode, and
// the flip. GLEW is initialised for every new context.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

struct DisplayMode {
  int width = 0;
  int height = 0;
  int depth = 0;  // bits per pixel as stored (32 for 8-bit RGB modes)
  int hertz = 0;
  bool operator==(const DisplayMode&) const = default;
};

// Buffers the context asks for (combined as flags).
enum GraphicsBuffers : int {
  kGraphicsBackBuffer = 2,
  kGraphicsAlphaBuffer = 4,
  kGraphicsDepthBuffer = 8,
  kGraphicsStencilBuffer = 16,
  kGraphicsAccumBuffer = 32,
};

// True when a display can be reached; otherwise the reason (no DISPLAY set,
// the video system would not start). Checked before SDL could fall back to an
// off-screen driver on which GL is not available.
bool DisplayAvailable(std::string* reason = nullptr);

// The display's modes, largest first, each (width, height, depth, hertz) once.
// Empty when there is no display.
std::vector<DisplayMode> DisplayModes();
// The desktop's own mode; false (and the mode untouched) with no display.
bool GetDesktopMode(DisplayMode& mode);
// The desktop's size and refresh for the player; 0s when there is no display.
void DesktopMode(int& width, int& height, int& hertz);

// Opens the display: depth 0 a window of width x height, else a full-screen
// mode of that size (the desktop's own mode when the screen cannot switch to
// it). On failure returns false with the reason; nothing stays open.
bool OpenGraphics(int width, int height, int depth, int hertz, int buffers, std::string* reason = nullptr);
// Closes the display after deleting the queued GL names of its context.
void CloseGraphics();
bool GraphicsOpen();
// Size of the open display's drawable (0 when closed).
int GraphicsWidth();
int GraphicsHeight();
// Refresh rate of the open display in hertz (0 when closed or unknown, as on
// a virtual X server).
int GraphicsHertz();
// Shows or hides the mouse pointer over the display.
void ShowMouse();
void HideMouse();
// Shows the back buffer, then deletes the GL names queued during the frame.
// sync: 0 no vertical sync, 1 vertical sync, -1 the default (no vertical sync).
void Flip(int sync = -1);
// Runs a function at every flip while the finished frame is still in the back
// buffer, so tests can read back what a loop draws (nullptr removes it).
void SetFlipObserver(std::function<void()> observer);
// The window, for the input and message modules; nullptr when closed.
SDL_Window* GraphicsWindow();
// Sets the title of the display's window (kept for windows opened later).
void SetGraphicsTitle(const std::string& title);
