// Display modes from SDL's video subsystem, started only for the question.
#include "player/display_mode_query.h"

#include <SDL.h>
#include <cstdlib>

std::vector<TDisplayMode> ReportedDisplayModes() {
  std::vector<TDisplayMode> modes;
  // Without a display SDL quietly picks its off-screen driver: ask only when there is one.
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') return modes;
  const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started_here && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    // SDL counts the padding byte of a 32-bit pixel out of its bits per pixel.
    modes.push_back({mode.w, mode.h, static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate});
  }
  if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return modes;
}
