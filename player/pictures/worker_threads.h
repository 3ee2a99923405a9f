// The worker threads the loaders start: counted while they run, so that the end
// of 3D (or of a set) can stop them all and wait for them.
#pragma once

#include <functional>

// Starts a detached worker thread. The counters go up before the thread runs, so
// a wait that starts right after cannot miss it; they go down when it ends.
void StartCountedThread(std::function<void()> body, bool is_pool_loader);

// Stops every counted worker thread and waits for them; AbortLoading is lowered
// again afterwards.
void WaitChildThreads();
