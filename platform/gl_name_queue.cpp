// The deletion queue of GL names and the record of which context is current.
#include "platform/gl_name_queue.h"

#include <GL/glew.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

struct Pending {
  GLNameKind kind;
  uint32_t name;
  uint64_t generation;
};

// Guards every global below except g_generation, which is atomic so CurrentGLGeneration reads it
// without locking.
std::mutex g_mutex;
std::vector<Pending> g_queue;
std::atomic<uint64_t> g_generation{0};
// Only grows: each BeginGLContext returns one more than the last, never reusing a generation that
// EndGLContext zeroed.
uint64_t g_last_generation = 0;
// Left set after EndGLContext, so OnGLThread and the drain still recognise the last context's
// thread.
std::thread::id g_gl_thread;
GLNameDeleter g_test_deleter = nullptr;

void DeleteNow(GLNameKind kind, const uint32_t* names, int count) {
  // Skips empty lists, which the drain produces whenever a kind has no entries.
  if (count <= 0) return;
  if (g_test_deleter) {
    g_test_deleter(kind, names, count);
    return;
  }
  if (kind == GLNameKind::kTexture) {
    glDeleteTextures(count, names);
  } else if (glDeleteBuffersARB) {
    glDeleteBuffersARB(count, names);
  }
}

}  // namespace

uint64_t BeginGLContext() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_gl_thread = std::this_thread::get_id();
  g_generation = ++g_last_generation;
  return g_generation;
}

void EndGLContext() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_generation = 0;
  g_queue.clear();
}

uint64_t CurrentGLGeneration() {
  return g_generation;
}

bool OnGLThread() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  return g_gl_thread == std::this_thread::get_id();
}

void FreeGLNames(GLNameKind kind, const uint32_t* names, int count, uint64_t generation) {
  if (!names || count <= 0 || generation == 0) return;
  std::vector<uint32_t> live;
  live.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (names[i] != 0) live.push_back(names[i]);
  }
  if (live.empty()) return;
  const std::lock_guard<std::mutex> lock(g_mutex);
  // A name from a closed context is dropped here rather than queued, and zero names are removed
  // first, so {3, 0} frees only 3.
  if (generation != g_generation) return;  // its context is gone, and the names with it
  if (g_gl_thread == std::this_thread::get_id()) {
    DeleteNow(kind, live.data(), static_cast<int>(live.size()));
    return;
  }
  for (const uint32_t name : live) g_queue.push_back(Pending{kind, name, generation});
}

void DrainGLNameQueue() {
  std::vector<Pending> queue;
  uint64_t generation = 0;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_gl_thread != std::this_thread::get_id()) return;
    // The swap empties the shared queue under the lock; the GL calls then run unlocked.
    queue.swap(g_queue);
    generation = g_generation;
  }
  std::vector<uint32_t> textures;
  std::vector<uint32_t> buffers;
  for (const Pending& pending : queue) {
    // Only names from the context open at the drain are deleted.
    if (pending.generation != generation) continue;
    (pending.kind == GLNameKind::kTexture ? textures : buffers).push_back(pending.name);
  }
  DeleteNow(GLNameKind::kTexture, textures.data(), static_cast<int>(textures.size()));
  DeleteNow(GLNameKind::kBuffer, buffers.data(), static_cast<int>(buffers.size()));
}

int QueuedGLNameCount() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_queue.size());
}

void SetGLNameDeleterForTest(GLNameDeleter deleter) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_test_deleter = deleter;
}
