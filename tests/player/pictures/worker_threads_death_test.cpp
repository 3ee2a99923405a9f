// The loaders' worker threads die as the main thread does: a worker whose
// stack ran out is named by the fatal-signal handler, on the stack each
// worker makes for it.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/core/fatal_signals.h"
#include "player/pictures/worker_threads.h"

namespace {

volatile bool keep_recursing = true;

// Recurses until the stack runs out; each frame keeps an array the compiler
// cannot drop.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (keep_recursing) return Recurse(depth + 1) + frame[0];
  return frame[0];
}

TEST(WorkerThreadsDeathTest, AWorkerWhoseStackRanOutIsNamed) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        StartCountedThread([] { Recurse(0); }, false);
        WaitChildThreads();
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Fatal signal: SIGSEGV");
}

}  // namespace
