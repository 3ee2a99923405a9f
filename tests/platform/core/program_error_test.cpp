// Program errors, immediate exits and fatal signals end the process as promised.
#include "platform/core/program_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/core/fatal_signals.h"
#include "support/stack_overflow.h"

namespace {
void SayGoodbye() {
  std::fputs("hook ran\n", stderr);
}
}  // namespace

TEST(ProgramErrorDeathTest, ExitsWithMinusOneAndTheMessage) {
  EXPECT_EXIT(ProgramError("Null object"), testing::ExitedWithCode(255), "Null object");
}

TEST(ProgramErrorDeathTest, AHarnessCanHaveItAbortInstead) {
  EXPECT_EXIT(
      {
        AbortOnProgramError();
        ProgramError("Null object");
      },
      testing::KilledBySignal(SIGABRT), "Null object");
}

TEST(ProgramErrorDeathTest, ExitNowRunsHooksAndExitsWithTheCode) {
  EXPECT_EXIT(
      {
        AddExitHook(SayGoodbye);
        ExitNow(0);
      },
      testing::ExitedWithCode(0), "hook ran");
}

TEST(ProgramErrorDeathTest, FatalSignalsAreNamedAndEndWithTheShellsCodeForThem) {
  for (const auto& [signal_number, name] : {std::pair{SIGSEGV, "SIGSEGV"}, std::pair{SIGFPE, "SIGFPE"},
                                            std::pair{SIGABRT, "SIGABRT"}, std::pair{SIGBUS, "SIGBUS"},
                                            std::pair{SIGILL, "SIGILL"}}) {
    EXPECT_EXIT(
        {
          InstallFatalSignalHandlers();
          std::raise(signal_number);
        },
        testing::ExitedWithCode(128 + signal_number), std::string("Fatal signal: ") + name);
  }
}

// A stack that ran out leaves the handler no room on it: it runs on a stack of
// its own, on the main thread and on a thread that made one.
TEST(ProgramErrorDeathTest, AStackOverflowIsNamedToo) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        RunOutOfStack();
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Fatal signal: SIGSEGV");
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        std::thread([] {
          const FatalSignalStack stack;
          RunOutOfStack();
        }).join();
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Fatal signal: SIGSEGV");
}
