// OpenGL names (textures, buffers) freed by objects that may die on any thread.
// Only the main thread calls GL: it deletes a name at once; a name freed on
// another thread waits in a queue that the main thread drains before each frame
// and before the display closes. Names of a context that has since closed are
// dropped, never deleted in a new context that may have reused the numbers.
#pragma once

#include <cstdint>
#include <vector>

enum class GLNameKind { kTexture, kBuffer };

// Marks the start of a new GL context made current on this thread, which
// becomes the main thread; returns the context's generation (1, 2, ...).
uint64_t BeginGLContext();
// Marks the end of the current context (after a final drain): names queued
// for it or freed for it later are dropped.
void EndGLContext();
// The generation of the open context, 0 when none is open.
uint64_t CurrentGLGeneration();
// True on the thread that opened the current (or last) context.
bool OnGLThread();

// Frees names that were made in the context of `generation`. Zero names are
// skipped.
void FreeGLNames(GLNameKind kind, const uint32_t* names, int count, uint64_t generation);
inline void FreeGLNames(GLNameKind kind, const std::vector<uint32_t>& names, uint64_t generation) {
  FreeGLNames(kind, names.data(), static_cast<int>(names.size()), generation);
}
// Main thread: deletes the queued names of the current context and drops the rest.
void DrainGLNameQueue();
// Number of names waiting (for tests and the log).
int QueuedGLNameCount();

// Tests without a context replace the GL deletion (nullptr restores it).
using GLNameDeleter = void (*)(GLNameKind kind, const uint32_t* names, int count);
void SetGLNameDeleterForTest(GLNameDeleter deleter);
