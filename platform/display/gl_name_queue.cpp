// The deletion queue of GL names and the record of which context is current.
#include "platform/display/gl_name_queue.h"

#include <GL/glew.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// One deferred deletion, tagged with the generation of the context that made the name.
struct Pending {
  GLNameKind kind;
  uint32_t name;
  uint64_t generation;
};

// Objects holding GL names may die during static destruction at exit, so the
// queue's state is never destroyed.
struct QueueState {
  std::mutex mutex;
  std::vector<Pending> queue;
  // Read without the lock by CurrentGLGeneration; 0 means no context.
  std::atomic<uint64_t> generation{0};
  // Only grows, so no two contexts share a generation: a second BeginGLContext returns 2 even if
  // EndGLContext zeroed the current one before it.
  uint64_t last_generation = 0;
  // Never cleared, so OnGLThread stays true on that thread after EndGLContext.
  std::thread::id gl_thread;
  GLNameDeleter test_deleter = nullptr;
};

QueueState& State() {
  static QueueState* state = new QueueState;
  return *state;
}

void DeleteNow(GLNameKind kind, const uint32_t* names, int count) {
  // The drain passes lists that may be empty, and those must reach no GL call.
  if (count <= 0) return;
  if (State().test_deleter) {
    State().test_deleter(kind, names, count);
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
  const std::lock_guard<std::mutex> lock(State().mutex);
  State().gl_thread = std::this_thread::get_id();
  State().generation = ++State().last_generation;
  return State().generation;
}

void EndGLContext() {
  const std::lock_guard<std::mutex> lock(State().mutex);
  State().generation = 0;
  State().queue.clear();
}

uint64_t CurrentGLGeneration() {
  return State().generation;
}

bool OnGLThread() {
  const std::lock_guard<std::mutex> lock(State().mutex);
  return State().gl_thread == std::this_thread::get_id();
}

void FreeGLNames(GLNameKind kind, const uint32_t* names, int count, uint64_t generation) {
  // Example: names {5, 0, 7} leave {5, 7}; all zeros return without locking.
  if (!names || count <= 0 || generation == 0) return;
  std::vector<uint32_t> live;
  live.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (names[i] != 0) live.push_back(names[i]);
  }
  if (live.empty()) return;
  const std::lock_guard<std::mutex> lock(State().mutex);
  if (generation != State().generation) return;  // its context is gone, and the names with it
  if (State().gl_thread == std::this_thread::get_id()) {
    DeleteNow(kind, live.data(), static_cast<int>(live.size()));
    return;
  }
  for (const uint32_t name : live) State().queue.push_back(Pending{kind, name, generation});
}

void DrainGLNameQueue() {
  std::vector<Pending> queue;
  uint64_t generation = 0;
  {
    const std::lock_guard<std::mutex> lock(State().mutex);
    if (State().gl_thread != std::this_thread::get_id()) return;
    // The whole queue is taken under the lock and deleted after releasing it, so other threads can
    // keep queuing.
    queue.swap(State().queue);
    generation = State().generation;
  }
  std::vector<uint32_t> textures;
  std::vector<uint32_t> buffers;
  for (const Pending& pending : queue) {
    // Entries from any other generation are dropped, not deleted.
    if (pending.generation != generation) continue;
    (pending.kind == GLNameKind::kTexture ? textures : buffers).push_back(pending.name);
  }
  DeleteNow(GLNameKind::kTexture, textures.data(), static_cast<int>(textures.size()));
  DeleteNow(GLNameKind::kBuffer, buffers.data(), static_cast<int>(buffers.size()));
}

int QueuedGLNameCount() {
  const std::lock_guard<std::mutex> lock(State().mutex);
  return static_cast<int>(State().queue.size());
}

void SetGLNameDeleterForTest(GLNameDeleter deleter) {
  const std::lock_guard<std::mutex> lock(State().mutex);
  State().test_deleter = deleter;
}
