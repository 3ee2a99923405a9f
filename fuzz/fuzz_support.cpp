// Shared start-up of the fuzz targets and their temporary files.
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/program_error.h"

namespace {

// VmHWM of /proc/self/status: the peak resident memory in kB.
int64_t PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::strtoll(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder(), ignored);
}

}  // namespace

const std::string& FuzzFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistaloom-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ProgramError("Cannot make the fuzz target's temporary folder");
    return pattern;
  }();
  return folder;
}

void StartFuzzTarget() {
  // libFuzzer reports on standard error; the readers' console lines go nowhere.
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    std::fflush(stdout);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
  }
  AbortOnProgramError();
  FuzzFolder();
  std::atexit(RemoveFuzzFolder);
}

std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/" + name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file) ProgramError("Cannot write the fuzz input to " + path);
  return path;
}

PeakMemoryWatch::PeakMemoryWatch() {
  // Writing 5 resets the peak to the memory resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  start_kb_ = PeakResidentKb();
}

int64_t PeakMemoryWatch::GrowthMb() const {
  return (PeakResidentKb() - start_kb_) / 1024;
}
