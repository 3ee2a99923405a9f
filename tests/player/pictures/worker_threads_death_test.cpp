// The loaders' worker threads die as the main thread does: a worker whose
// stack ran out is named by the fatal-signal handler, on the stack each
// worker makes for it.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/core/fatal_signals.h"
#include "player/pictures/worker_threads.h"
#include "support/stack_overflow.h"

namespace {

TEST(WorkerThreadsDeathTest, AWorkerWhoseStackRanOutIsNamed) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        StartCountedThread([] { RunOutOfStack(); }, false);
        WaitChildThreads();
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Fatal signal: SIGSEGV");
}

}  // namespace
