// What the kernel counts for this test process: the bytes it has read from
// files, and its resident memory now and at its peak (which can be reset), so
// a test can see what a read or a decode cost.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// A number after `key` in a /proc file of "key value" lines.
inline int64_t ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string word;
  while (in >> word) {
    if (word == key) {
      int64_t value = 0;
      in >> value;
      return value;
    }
    in.ignore(4096, '\n');
  }
  return 0;
}

// What this process has read from files so far (the kernel's count).
inline int64_t BytesReadSoFar() {
  return ProcValue("/proc/self/io", "rchar:");
}

inline int64_t ResidentBytes() {
  return ProcValue("/proc/self/status", "VmRSS:") * 1024;
}
// The most the process has held resident since it started or since the last
// ResetPeakResident.
inline int64_t PeakResidentBytes() {
  return ProcValue("/proc/self/status", "VmHWM:") * 1024;
}
inline void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}
