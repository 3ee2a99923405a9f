// Counted worker threads on std::thread; a worker gives back the audio state it
// may have taken before it counts itself out. Every worker is joined: those
// that have counted themselves out when the next one starts, all of them when
// a wait ends, so no thread is still leaving (its thread-local buffers freed,
// its stack unmapped) once the wait has returned or the program ends.
#include "player/pictures/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/millisecs.h"
#include "platform/core/thread_start.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"

namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> counted_out;
};

// The started workers not yet joined. At the program's end, the ones that are
// done are joined and any still working are let go, since nothing waits for
// them any more.
class Workers {
 public:
  ~Workers() {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto& worker : list_) {
      if (*worker.counted_out) {
        worker.thread.join();
      } else {
        worker.thread.detach();
      }
    }
  }

  void Add(Worker worker) {
    JoinCountedOut();
    const std::lock_guard<std::mutex> lock(mutex_);
    list_.push_back(std::move(worker));
  }

  void JoinCountedOut() {
    std::vector<Worker> done;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto first_done = std::stable_partition(list_.begin(), list_.end(), [](const Worker& worker) {
        return !*worker.counted_out;
      });
      std::move(first_done, list_.end(), std::back_inserter(done));
      list_.erase(first_done, list_.end());
    }
    for (auto& worker : done) worker.thread.join();
  }

 private:
  std::mutex mutex_;
  std::vector<Worker> list_;
};

Workers& StartedWorkers() {
  static Workers workers;
  return workers;
}

// The builds asked for and the loader threads that take them. A loader ends
// only when it finds no build left, under the same lock a build is queued
// under: a queued build always has a loader that will take it, and once no
// loader is counted any more, no build is left waiting.
class PoolBuildQueue {
 public:
  bool Queue(std::function<void()> build) {
    const std::lock_guard<std::mutex> lock(mutex_);
    builds_.push_back(std::move(build));
    if (loaders_ >= kPoolLoaderLimit) return true;
    if (StartCountedThread([this] { RunBuilds(); }, true)) {
      ++loaders_;
      return true;
    }
    if (loaders_ > 0) {
      Log("Pool build waits for a loader thread", 1);
      return true;
    }
    builds_.pop_back();
    return false;
  }

 private:
  void RunBuilds() {
    for (;;) {
      std::function<void()> build;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (builds_.empty()) {
          --loaders_;
          return;
        }
        build = std::move(builds_.front());
        builds_.pop_front();
      }
      build();
    }
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> builds_;
  int loaders_ = 0;
};

// Never destroyed: a loader may still be taking builds when the program ends.
PoolBuildQueue& PoolBuilds() {
  static auto* const queue = new PoolBuildQueue;
  return *queue;
}

}  // namespace

bool StartCountedThread(std::function<void()> body, bool is_pool_loader) {
  ++ChildThreadCount;
  if (is_pool_loader) ++PoolThreadCount;
  auto counted_out = std::make_shared<std::atomic<bool>>(false);
  std::optional<std::thread> thread = TryStartThread([body = std::move(body), is_pool_loader, counted_out]() mutable {
    body();
    // What the work holds (pools, elements and the entities and sounds they
    // own) goes before the thread counts itself out: a wait that ends on
    // the count must find no destructor still running here.
    body = nullptr;
    ReleaseAudioThreadState();
    if (is_pool_loader) --PoolThreadCount;
    *counted_out = true;
    --ChildThreadCount;
  });
  if (!thread) {
    if (is_pool_loader) --PoolThreadCount;
    --ChildThreadCount;
    Log("A worker thread could not be started", 1);
    return false;
  }
  StartedWorkers().Add({std::move(*thread), std::move(counted_out)});
  return true;
}

bool QueuePoolBuild(std::function<void()> build) {
  return PoolBuilds().Queue(std::move(build));
}

void WaitChildThreads() {
  const int32_t count = ChildThreadCount.load();
  if (count != 0) {
    AbortLoading = 1;
    Log("Waiting on " + std::to_string(count) + " child threads", 5);
    while (ChildThreadCount.load() != 0) Delay(10);
    AbortLoading = 0;
  }
  StartedWorkers().JoinCountedOut();
}
