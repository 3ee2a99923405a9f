// The start every bench program shares: the player's allocation behaviour, so
// that figures of different runs compare, named in the output's header line
// "allocation: ...". One command-line switch of its own:
//   --glibc-defaults   keep glibc's default, moving thresholds instead (the
//                      "before" side of bench/compare_allocation.sh)
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/core/allocation.h"

// Call first in main: takes --glibc-defaults out of the arguments.
inline void StartLikeThePlayer(int& argc, char** argv) {
  bool glibc_defaults = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--glibc-defaults") == 0) {
      glibc_defaults = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!glibc_defaults) ConfigureAllocation();
  benchmark::AddCustomContext("allocation", AllocationBehaviour());
}

// The whole main of a bench program that needs no set-up of its own.
inline int RunBenchmarks(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
