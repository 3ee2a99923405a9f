// Steps of a play cycle that the main body calls around the run loop: the
// modules' start-up in the core's order, the first set of the cycle and the
// freeing of the HUD wheels.
#pragma once

struct TSetProgress;

// Starts the player's modules once, in the core's order.
void InitPlayerModules();
// Switches from the tool set to one of its follow-up sets.
void SwitchToolSetToNextSet();
// The cycle's first set: back from a box, the set the viewer had, loaded once
// and where its visit stood; otherwise (or when the content file no longer has
// that set) a follow-up set of the tool set.
void StartShow(const TSetProgress& progress);
// Frees both HUD wheels (their items and sprites) and forgets them.
void FreeWheels();
