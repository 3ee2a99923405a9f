// The stand-in for the unhandled-exception box: a fatal signal writes its
// name to standard error (async-signal-safe calls only) and ends the program
// with exit code 128 + the signal number, as a shell reports such a death.
// The handler runs on a stack of its own, so a thread whose stack ran out
// (runaway recursion, a library's oversized stack array) is still reported.
#pragma once

// Installs the handlers and gives the calling (main) thread its signal stack.
void InstallFatalSignalHandlers();

// A signal stack for the thread that holds it, for as long as it holds it:
// every thread the program starts makes one first. A thread that has a
// signal stack already (a sanitizer's) keeps it.
class FatalSignalStack {
 public:
  FatalSignalStack();
  ~FatalSignalStack();
  FatalSignalStack(const FatalSignalStack&) = delete;
  FatalSignalStack& operator=(const FatalSignalStack&) = delete;

 private:
  char* stack_ = nullptr;
};
