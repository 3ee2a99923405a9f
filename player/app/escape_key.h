// The viewer's Escape, which a load must not lose: it is noted as its event
// comes in, so the flushes of a load (meant for stray keys and clicks) leave it
// alone; a load on the main thread stops early on it, and the run loop then
// ends the show. Main thread only, as the polled input it reads.
#pragma once

#include <cstdint>

// Notes every Escape from now on, whatever flushes the polled keys; an Escape
// hit before is forgotten. Called when the show's display opens.
void StartKeepingEscape();
// Stops noting Escape and forgets one noted.
void StopKeepingEscape();

// True once Escape was hit and not taken yet; asking keeps it.
bool EscapePending();
// True when Escape was hit since the last take; the hit is used up.
bool TakeEscape();
// Escape or a request to close the application: what stops a load early.
bool LeaveRequested();

// LeaveRequested for a long loop on the main thread: the input is polled at
// most every 20 ms, so that a loop of many short steps (a list of a hundred
// thousand pool names) does not spend its time polling; once asked, it stays.
class LeaveWatch {
 public:
  bool Requested();

 private:
  int64_t next_look_ = 0;
  bool requested_ = false;
};
