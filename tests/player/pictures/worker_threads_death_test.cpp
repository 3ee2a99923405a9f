// The loaders' worker threads die as the main thread does: a worker whose
// stack ran out is named by the fatal-signal handler, on the stack each
// worker makes for it. And they never end the program themselves: a set of
// many pools builds in an address space too small for a thread per pool.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/fatal_signals.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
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

// The address space this process has mapped, in bytes.
int64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
  }
  return 0;
}

// Room for the loader threads (a stack of 8 MB and a heap arena of 64 MB
// each), not for a thread per pool; then a set's worth of pools, each asked
// from the main thread with a target list as a set asks them.
void BuildManyPoolsInASmallAddressSpace() {
  ResetSharedState();
  ElementCap = 0;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(MappedBytes() + int64_t{1024} * 1024 * 1024);
  setrlimit(RLIMIT_AS, &limit);
  for (int i = 0; i < 300; ++i) {
    auto pool = std::make_shared<TElementPool>();
    pool->name = "P" + std::to_string(i);
    pool->files = {"missing.jpg"};
    pool->PrepareElements(std::make_shared<TList<TElement>>());
  }
  while (ChildThreadCount != 0) std::this_thread::yield();
}

TEST(WorkerThreadsDeathTest, ASetOfManyPoolsBuildsInASmallAddressSpace) {
#if defined(VISTALOOM_ASAN) || defined(VISTALOOM_TSAN)
  GTEST_SKIP() << "a sanitizer maps far more than the limit for itself";
#endif
  EXPECT_EXIT(
      {
        BuildManyPoolsInASmallAddressSpace();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
