// What every fuzz target shares: a quiet start (the readers' progress lines
// would drown the fuzzer's own), program errors kept as findings, and a
// private temporary folder for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Call once from LLVMFuzzerInitialize.
void StartFuzzTarget();
// Writes the input to name inside the target's temporary folder; the path.
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
// The target's temporary folder (made on first use, removed at exit).
const std::string& FuzzFolder();

// The peak of the process's resident memory from now on, as the kernel counts
// it (a block reserved but never touched does not count). Finds what an input
// really costs, where a limit on single allocations would also flag the
// lazily filled buffers some decoders reserve for a chunk's declared length.
class PeakMemoryWatch {
 public:
  PeakMemoryWatch();
  // Megabytes the peak grew by since the watch started.
  int64_t GrowthMb() const;

 private:
  int64_t start_kb_;
};
