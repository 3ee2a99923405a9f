// The viewer's Escape, which a load must not lose: it is noted as its event
// comes in, so the flushes of a load (meant for stray keys and clicks) leave it
// alone; a load on the main thread stops early on it, and the run loop then
// ends the show. Main thread only, as the polled input it reads.
#pragma once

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
