// Steps of a play cycle that the main body calls around the run loop: the
// modules' start-up in the core's order, the tool set's first switch and the
// freeing of the HUD wheels.
#pragma once

// Starts the player's modules once, in the core's order.
void InitPlayerModules();
// Switches from the tool set to one of its follow-up sets.
void SwitchToolSetToNextSet();
// Frees both HUD wheels (their items and sprites) and forgets them.
void FreeWheels();
