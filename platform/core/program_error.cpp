// Program errors and immediate exits.
#include "platform/core/program_error.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<void (*)()>& ExitHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
std::atomic<bool> abort_on_program_error{false};
}  // namespace

void AbortOnProgramError() {
  abort_on_program_error = true;
}

// Standard output is flushed first, so the program's earlier output comes before the message. The
// process sees _exit(-1) as exit status 255, and no exit hooks, atexit handlers or destructors
// run.
void ProgramError(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  if (abort_on_program_error) std::abort();
  _exit(-1);
}

void AddExitHook(void (*hook)()) {
  const std::lock_guard<std::mutex> lock(HookMutex());
  ExitHooks().push_back(hook);
}

// Swapping the list out under the lock empties it, so each hook runs at most once. Calling the
// hooks outside the lock lets a hook register another without deadlocking; that one runs only on a
// later call.
void RunExitHooks() {
  std::vector<void (*)()> hooks;
  {
    const std::lock_guard<std::mutex> lock(HookMutex());
    hooks.swap(ExitHooks());
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

void ExitNow(int code) {
  RunExitHooks();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}
