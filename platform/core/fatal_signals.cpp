// Handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, run on an
// alternate signal stack (sigaltstack).
#include "platform/core/fatal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kSignalExitBase = 128;
// The handler needs little, but the system's minimum varies with the
// processor's register state (sysconf), so take at least that.
constexpr size_t kSignalStackBytes = 64 * 1024;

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

size_t SignalStackBytes() {
  const long minimum = sysconf(_SC_SIGSTKSZ);
  return std::max(kSignalStackBytes, minimum > 0 ? static_cast<size_t>(minimum) : size_t{0});
}

bool HasSignalStack() {
  stack_t current{};
  return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

}  // namespace

FatalSignalStack::FatalSignalStack() {
  if (HasSignalStack()) return;
  const size_t bytes = SignalStackBytes();
  stack_ = new char[bytes];
  stack_t stack{};
  stack.ss_sp = stack_;
  stack.ss_size = bytes;
  if (sigaltstack(&stack, nullptr) != 0) {
    delete[] stack_;
    stack_ = nullptr;
  }
}

FatalSignalStack::~FatalSignalStack() {
  if (stack_ == nullptr) return;
  // The stack is taken back from the system before its memory goes.
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  delete[] stack_;
}

void InstallFatalSignalHandlers() {
  // The main thread keeps its stack to the very end, exit handlers included.
  [[maybe_unused]] static const FatalSignalStack* const main_thread_stack = new FatalSignalStack;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}
