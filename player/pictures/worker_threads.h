// The worker threads the loaders start: counted while they run, so that the end
// of 3D (or of a set) can stop them all and wait for them. Pools are built by a
// few loader threads that take the pools asked for in turn, however many a set
// names.
#pragma once

#include <functional>

// Starts a detached worker thread. The counters go up before the thread runs, so
// a wait that starts right after cannot miss it; they go down when it ends.
// False, with a log line and the counters as they were, when the system could
// not start another thread: body was not run.
bool StartCountedThread(std::function<void()> body, bool is_pool_loader);

// Pool loader threads alive at once, at most. Each rests after every picture it
// builds (the pause and the sprite build's), so a few of them keep the decode
// lock and the one-a-frame texture mailbox busy; more would only wait, each on
// a stack of its own.
constexpr int kPoolLoaderLimit = 8;

// Runs a pool's build on a pool loader thread, after the builds asked for
// before it. False when no loader thread runs and none could be started: the
// build was not taken, and the caller makes it itself.
bool QueuePoolBuild(std::function<void()> build);

// Stops every counted worker thread and waits for them; AbortLoading is lowered
// again afterwards. Builds still waiting for a loader end at once.
void WaitChildThreads();
