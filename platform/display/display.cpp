// SDL2 display: video start-up with a display check, mode queries, the window
// and GL context with its buffers, GLEW, the flip and the close.
#include "platform/display/display.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/core/platform_log.h"
#include "platform/display/draw_2d.h"
#include "platform/display/gl_name_queue.h"

namespace {

// The one window; its being non-null is what GraphicsOpen reports and what OpenGraphics,
// CloseGraphics, Flip and SetGraphicsTitle check before they touch SDL.
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
// The drawable size read back after the context is made, so it can differ from the size asked for,
// for example when full screen falls back to the desktop's size; DestroyWindow sets both to 0.
int g_width = 0;
int g_height = 0;
int g_hertz = 0;
// The swap interval SDL last accepted, so Flip calls SDL_GL_SetSwapInterval only when the request
// changes; OpenGraphics sets it to 0 together with the new context.
int g_swap_interval = 0;
// Kept so a window created later by MakeWindow gets the title set before it existed.
std::string g_title;
std::function<void()> g_flip_observer;

bool StartVideo(std::string* reason) {
  // Once video is up this returns true at once, so DisplayModes and GetDesktopMode can call it
  // every time for little cost.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty variable counts as unset; either X11 or Wayland is enough.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    if (reason) *reason = "No display: DISPLAY is not set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (reason) *reason = std::string("The video system did not start: ") + SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL may start on a driver with no screen; shutting video down again makes SDL_WasInit false,
  // so the next call checks the environment afresh instead of reporting success.
  if (driver == "offscreen" || driver == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (reason) *reason = "No display: only the " + driver + " video driver is available";
    return false;
  }
  return true;
}

// Modes of 3 or more bytes per pixel report their stored size: a 24-bit RGB format kept in 4 bytes
// gives 32. Smaller formats keep their bit count, so a 15-bit format gives 15, not 16.
int DepthOf(uint32_t format) {
  const int bytes = SDL_BYTESPERPIXEL(format);
  return bytes >= 3 ? bytes * 8 : SDL_BITSPERPIXEL(format);
}

void SetAttributes(int depth, int buffers) {
  // Resetting first keeps the second attempt in MakeWindow from inheriting the sizes of the first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  // A window (depth 0) or a full-screen depth above 16 asks for 8 bits per channel; 16 bits or
  // less asks for 5-6-5.
  const bool deep = depth == 0 || depth > 16;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (buffers & kGraphicsAlphaBuffer) ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (buffers & kGraphicsBackBuffer) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, (buffers & kGraphicsDepthBuffer) ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, (buffers & kGraphicsStencilBuffer) ? 8 : 0);
  const int accum = (buffers & kGraphicsAccumBuffer) ? 16 : 0;
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
}

// Full screen is created at the target size when the screen has that mode,
// else at the desktop's own size; toggling full screen later would not resize.
void FullScreenSize(int& width, int& height, int& hertz) {
  SDL_DisplayMode wanted{};
  wanted.w = width;
  wanted.h = height;
  wanted.refresh_rate = hertz;
  SDL_DisplayMode closest{};
  // Only an exact size match counts; then its refresh rate replaces the one asked for. If the
  // desktop mode cannot be read either, all three values stay as given.
  if (SDL_GetClosestDisplayMode(0, &wanted, &closest) && closest.w == width && closest.h == height) {
    hertz = closest.refresh_rate;
    return;
  }
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    PlatformLog("Display mode " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not available; using the desktop's " + std::to_string(desktop.w) + "x" +
                    std::to_string(desktop.h),
                3);
    width = desktop.w;
    height = desktop.h;
    hertz = desktop.refresh_rate;
  }
}

void DestroyWindow() {
  if (g_context) SDL_GL_DeleteContext(g_context);
  if (g_window) SDL_DestroyWindow(g_window);
  g_context = nullptr;
  g_window = nullptr;
  g_width = 0;
  g_height = 0;
  g_hertz = 0;
}

// A non-zero depth means full screen. On any failure the window and context are gone again and
// reason holds the SDL error.
bool MakeWindow(int width, int height, int depth, int hertz, int buffers, std::string* reason) {
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (depth != 0) {
    FullScreenSize(width, height, hertz);
    flags |= SDL_WINDOW_FULLSCREEN;
  }
  SetAttributes(depth, buffers);
  g_window = SDL_CreateWindow(g_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // Only the accumulation buffer is dropped on retry; any other refused buffer fails the window.
  if (!g_window && (buffers & kGraphicsAccumBuffer)) {
    // Some drivers have no accumulation buffer: anti-aliasing is then lost, not the display.
    PlatformLog("No accumulation buffer available", 3);
    SetAttributes(depth, buffers & ~kGraphicsAccumBuffer);
    g_window = SDL_CreateWindow(g_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  }
  if (!g_window) {
    if (reason) *reason = std::string("The window could not be created: ") + SDL_GetError();
    return false;
  }
  if (depth != 0) {
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    mode.refresh_rate = hertz;
    // Sets the mode the window uses while full screen; its result is not checked, so the size
    // asked for stays in force only as far as SDL accepts it.
    SDL_SetWindowDisplayMode(g_window, &mode);
  }
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) {
    if (reason) *reason = std::string("The OpenGL context could not be created: ") + SDL_GetError();
    DestroyWindow();
    return false;
  }
  SDL_GL_MakeCurrent(g_window, g_context);
  // The drawable size, not the window size, is what the 2D layer's viewport needs.
  SDL_GL_GetDrawableSize(g_window, &g_width, &g_height);
  SDL_DisplayMode shown{};
  // Falls back to the refresh rate asked for (or chosen by FullScreenSize) when SDL cannot report
  // the window's mode.
  g_hertz = SDL_GetWindowDisplayMode(g_window, &shown) == 0 ? shown.refresh_rate : hertz;
  return true;
}

}  // namespace

bool DisplayAvailable(std::string* reason) {
  return StartVideo(reason);
}

std::vector<DisplayMode> DisplayModes() {
  std::vector<DisplayMode> modes;
  if (!StartVideo(nullptr)) return modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdl{};
    if (SDL_GetDisplayMode(0, i, &sdl) != 0) continue;
    const DisplayMode mode{sdl.w, sdl.h, DepthOf(sdl.format), sdl.refresh_rate};
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
  }
  return modes;
}

bool GetDesktopMode(DisplayMode& mode) {
  if (!StartVideo(nullptr)) return false;
  SDL_DisplayMode sdl{};
  if (SDL_GetDesktopDisplayMode(0, &sdl) != 0) return false;
  mode = DisplayMode{sdl.w, sdl.h, DepthOf(sdl.format), sdl.refresh_rate};
  return true;
}

void DesktopMode(int& width, int& height, int& hertz) {
  DisplayMode mode;
  // The mode starts at zeros and GetDesktopMode leaves it untouched on failure, so with no display
  // all three outputs are 0.
  GetDesktopMode(mode);
  width = mode.width;
  height = mode.height;
  hertz = mode.hertz;
}

bool OpenGraphics(int width, int height, int depth, int hertz, int buffers, std::string* reason) {
  // Any open window is closed first, so a failed open leaves nothing open even when one was open
  // before.
  if (g_window) CloseGraphics();
  // No display is the more useful report: without one the desktop size reads 0.
  if (!StartVideo(reason)) return false;
  if (width < 1 || height < 1) {
    if (reason) *reason = "Display size " + std::to_string(width) + "x" + std::to_string(height) + " is not valid";
    return false;
  }
  if (!MakeWindow(width, height, depth, hertz, buffers, reason)) return false;
  // GLEW must load its functions after the context is current and before the 2D state is set,
  // since Reset2DState issues GL calls.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  if (glew != GLEW_OK) {
    if (reason) {
      *reason = std::string("The OpenGL extensions could not be loaded: ") +
                reinterpret_cast<const char*>(glewGetErrorString(glew));
    }
    DestroyWindow();
    return false;
  }
  g_swap_interval = 0;
  SDL_GL_SetSwapInterval(0);
  BeginGLContext();
  Reset2DState(g_width, g_height);
  return true;
}

void CloseGraphics() {
  if (!g_window) return;
  // Queued names are deleted while the context still exists; after DestroyWindow they would belong
  // to no context.
  DrainGLNameQueue();
  EndGLContext();
  DestroyWindow();
}

bool GraphicsOpen() {
  return g_window != nullptr;
}
int GraphicsWidth() {
  return g_width;
}
int GraphicsHeight() {
  return g_height;
}
int GraphicsHertz() {
  return g_hertz;
}
SDL_Window* GraphicsWindow() {
  return g_window;
}

void ShowMouse() {
  SDL_ShowCursor(SDL_ENABLE);
}
void HideMouse() {
  SDL_ShowCursor(SDL_DISABLE);
}

void Flip(int sync) {
  if (!g_window) return;
  // Any negative value and 0 mean no vertical sync, any positive value means 1: Flip(2) asks for
  // interval 1. If SDL refuses, the stored value stays and the change is tried again at the next
  // flip.
  const int interval = sync < 0 ? 0 : (sync > 0 ? 1 : 0);
  if (interval != g_swap_interval && SDL_GL_SetSwapInterval(interval) == 0) g_swap_interval = interval;
  // Called before the swap, while the finished frame is still in the back buffer.
  if (g_flip_observer) g_flip_observer();
  SDL_GL_SwapWindow(g_window);
  // Names freed by other threads during the frame go before the next one.
  DrainGLNameQueue();
}

void SetFlipObserver(std::function<void()> observer) {
  g_flip_observer = std::move(observer);
}

void SetGraphicsTitle(const std::string& title) {
  g_title = title;
  if (g_window) SDL_SetWindowTitle(g_window, title.c_str());
}
