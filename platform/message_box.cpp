// Notify through SDL's message box when an X display is there.
#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}
// A function-local static, built on first use.
std::function<void(const std::string&, const std::string&)>& Handler() {
  static std::function<void(const std::string&, const std::string&)> handler;
  return handler;
}

void ToStandardError(const std::string& text, const std::string& title) {
  if (!title.empty()) std::fprintf(stderr, "%s: ", title.c_str());
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
}  // namespace

void SetNotifyHandler(std::function<void(const std::string&, const std::string&)> handler) {
  const std::lock_guard<std::mutex> lock(HandlerMutex());
  Handler() = std::move(handler);
}

void Notify(const std::string& text, const std::string& title) {
  {
    const std::lock_guard<std::mutex> lock(HandlerMutex());
    // The handler runs while the mutex is held, so it must not call Notify or SetNotifyHandler.
    if (Handler()) {
      Handler()(text, title);
      return;
    }
  }
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY means no X display, so the box is not tried.
  const bool has_display = display != nullptr && display[0] != '\0';
  if (!has_display ||
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
    ToStandardError(text, title);
  }
}
