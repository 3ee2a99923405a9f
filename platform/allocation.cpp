// The allocation behaviour: glibc's malloc with fixed thresholds.
//
// By default glibc maps every block above a threshold that moves with the
// process's history (128 KiB at start, raised up to 32 MiB as mapped blocks are
// freed) and gives the top of the heap back once it exceeds twice that. The
// software rasteriser allocates multi-megabyte buffers every frame, and picture
// loading allocates tens of megabytes per picture, so depending on history the
// same frame either reused heap memory or took fresh mappings and a page fault
// per 4 KiB (85-227 ms for one 500-sprite frame). Fixed thresholds keep such
// blocks in the heap and the heap's memory in the process: measured side by
// side against mimalloc and jemalloc from Debian (bench/compare_allocation.sh),
// this matched or beat both on frame time and picture loading, with no larger
// peak memory, and needs no extra library.
#include "platform/allocation.h"

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>

namespace {

// Blocks up to this size come from the heap, so they are reused instead of
// mapped afresh: above a 12-megapixel picture's RGBA copy (48 MiB) with room
// for larger ones.
constexpr int kMmapThreshold = 128 * 1024 * 1024;
// Free memory at the top of the heap is given back only past this much, so a
// picture freed between two loads does not have to be faulted in again.
constexpr int kTrimThreshold = 1024 * 1024 * 1024;

std::atomic<bool> g_thresholds_fixed{false};

// Another malloc (preloaded or linked in) shows itself by its own entry points.
std::string ReplacementAllocator() {
  if (void* version = dlsym(RTLD_DEFAULT, "mi_version")) {
    const int number = reinterpret_cast<int (*)()>(version)();
    return "mimalloc " + std::to_string(number / 100) + "." + std::to_string(number / 10 % 10) + "." +
           std::to_string(number % 10);
  }
  if (void* control = dlsym(RTLD_DEFAULT, "mallctl")) {
    using MallCtl = int (*)(const char*, void*, size_t*, void*, size_t);
    const char* version = nullptr;
    size_t length = sizeof(version);
    const bool known = reinterpret_cast<MallCtl>(control)("version", &version, &length, nullptr, 0) == 0 && version;
    return std::string("jemalloc ") + (known ? version : "(version unknown)");
  }
  return "";
}

}  // namespace

void ConfigureAllocation() {
  if (g_thresholds_fixed.load() || !ReplacementAllocator().empty()) return;
  // Setting either threshold also stops glibc from moving them later.
  const bool fixed = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
  g_thresholds_fixed = fixed;
}

std::string AllocationBehaviour() {
  const std::string replacement = ReplacementAllocator();
  if (!replacement.empty()) return replacement + " in place of glibc's malloc";
  if (!g_thresholds_fixed.load()) return "glibc malloc with its default, moving thresholds";
  return "glibc malloc, mmap threshold " + std::to_string(kMmapThreshold >> 20) + " MiB, trim threshold " +
         std::to_string(kTrimThreshold >> 20) + " MiB";
}
