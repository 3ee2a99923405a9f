// Counted worker threads on std::thread; a worker gives back the audio state it
// may have taken before it counts itself out.
#include "player/pictures/worker_threads.h"

#include <string>
#include <thread>

#include "platform/millisecs.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"

void StartCountedThread(std::function<void()> body, bool is_pool_loader) {
  ++ChildThreadCount;
  if (is_pool_loader) ++PoolThreadCount;
  std::thread([body = std::move(body), is_pool_loader]() mutable {
    body();
    // What the work holds (pools, elements and the entities and sounds they
    // own) goes before the thread counts itself out: a wait that ends on the
    // count must find no destructor still running here.
    body = nullptr;
    ReleaseAudioThreadState();
    if (is_pool_loader) --PoolThreadCount;
    --ChildThreadCount;
  }).detach();
}

void WaitChildThreads() {
  const int32_t count = ChildThreadCount.load();
  if (count == 0) return;
  AbortLoading = 1;
  Log("Waiting on " + std::to_string(count) + " child threads", 5);
  while (ChildThreadCount.load() != 0) Delay(10);
  AbortLoading = 0;
}
