// The allocation behaviour: glibc's malloc with fixed thresholds.
//
// By default glibc maps every block above a threshold that moves with the
// process's history (128 KiB at start, raised up to 32 MiB as mapped blocks are
// freed) and gives the top of the heap back past twice that. Memory mapped
// afresh costs a page fault per 4 KiB, and a fault is dear on a virtual
// machine (about 25 us here: 250 ms for 40 MiB). The software rasteriser's
// buffers and the pictures' tens of megabytes thus cost whatever the history
// decides: a 12-megapixel load took 0.2 s or 2 s in the same program.
// Fixed thresholds keep such blocks in the heap and the heap's memory in the
// process. Side by side (bench/compare_allocation.sh) glibc with fixed
// thresholds beat both allocators Debian offers: jemalloc made every frame of
// sprites 10 to 20 times slower (fresh pages per frame), and both it and
// mimalloc took about 20000 page faults per large picture where the fixed
// heap took none; frame times and peak memory were otherwise alike. It needs
// no extra library, and mallinfo2() keeps telling the heap in use.
#include "platform/core/allocation.h"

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
