// The frame clock: the step every per-frame update moves by, taken from the
// time between two frames.
#pragma once

#include <cstdint>

// The milliseconds between the last two frames, divided by 60.
extern float FrameDelta;
// When the last step was taken (MilliSecs).
extern int64_t LastFrameTime;

// Takes the step of a new frame.
void UpdateFrameDelta();
