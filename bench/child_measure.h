// One piece of work measured in a child process of its own, for the benches
// that report memory: how long it took and how far the resident set rose at
// its peak over what the child held just before (VmHWM reset through
// /proc/self/clear_refs, VmRSS read first). A fresh child keeps one
// measurement from reusing the pages another left behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when it is missing.
inline int64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::strtoll(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

// What one piece of work cost.
struct WorkCost {
  double ms = -1.0;
  int64_t peak_rise_kib = -1;

  double PeakRiseMb() const { return static_cast<double>(peak_rise_kib) / 1024.0; }
};

// Runs work in this process and returns how far the resident set rose at its
// peak over what was resident before, in KiB. Call it in the child, after the
// child's own set-up, so that the set-up counts as what was held before.
template <typename Work>
int64_t MeasurePeakRise(Work&& work) {
  std::ofstream("/proc/self/clear_refs") << "5";  // VmHWM starts again from VmRSS
  const int64_t before_kib = StatusKiB("VmRSS:");
  work();
  return StatusKiB("VmHWM:") - before_kib;
}

// The same, with the time the work took: the clock runs over the work alone.
template <typename Work>
WorkCost MeasureWork(Work&& work) {
  WorkCost cost;
  cost.peak_rise_kib = MeasurePeakRise([&] {
    const auto start = std::chrono::steady_clock::now();
    work();
    cost.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  });
  return cost;
}

// What came back from a child: its figures, whether all of them arrived (not
// when it died first or could not be started) and its wait status.
template <typename Figures>
struct ChildFigures {
  Figures figures{};
  bool complete = false;
  int status = 0;
};

// Forks a child that runs child() (its set-up and a measure), hands the
// figures it returns back through a pipe and ends at once, without running
// the parent's exit handlers; waits for it.
template <typename Child>
auto InChild(Child&& child) -> ChildFigures<decltype(child())> {
  using Figures = decltype(child());
  static_assert(std::is_trivially_copyable_v<Figures>, "the figures cross a pipe as bytes");
  ChildFigures<Figures> result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const Figures figures = child();
    const bool written = ::write(fds[1], &figures, sizeof figures) == sizeof figures;
    std::_Exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  if (pid > 0) {
    result.complete = ::read(fds[0], &result.figures, sizeof result.figures) == sizeof result.figures;
    ::waitpid(pid, &result.status, 0);
  }
  ::close(fds[0]);
  if (!result.complete) result.figures = Figures{};
  return result;
}
