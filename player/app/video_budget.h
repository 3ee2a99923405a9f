// The video-memory budget the show's textures are made within. Every texture
// is counted before it is made: the display and the fixed textures (on-screen
// items, wheels, the spark) in UsedVideoMemory, each picture's texture by
// taking its bytes from FreeVideoMemory, which gets them back when the picture
// is freed. So FreeVideoMemory is what is left of the budget beside every
// texture that exists, and loaders that build at the same time can never make
// more than the budget holds between them.
#pragma once

#include <cstdint>

// Counts a fixed texture (made for the whole play cycle) in the budget.
void ChargeFixedTexture(int64_t bytes);
// Gives back the bytes of a fixed texture freed before the play cycle ends
// (a set icon or a custom shape's button leaving its wheel's rim). Main thread.
void ReleaseFixedTexture(int64_t bytes);
// Takes bytes for a picture's texture from what is free: false, and nothing
// taken, when they do not fit. Any thread.
bool ReserveVideoMemory(int64_t bytes);
// Gives the bytes of a freed picture's texture back. Any thread.
void ReleaseVideoMemory(int64_t bytes);
