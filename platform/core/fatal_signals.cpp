// Handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
#include "platform/core/fatal_signals.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

constexpr int kSignalExitBase = 128;

const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "UNKNOWN SIGNAL";
  }
}

void WriteAll(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// A crash must not look like a normal end to whoever started the program:
// the exit code is the one a shell reports for a death by that signal.
void OnFatalSignal(int signal_number) {
  WriteAll("Fatal signal: ");
  WriteAll(SignalName(signal_number));
  WriteAll("\n");
  _exit(kSignalExitBase + signal_number);
}

}  // namespace

void InstallFatalSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}
