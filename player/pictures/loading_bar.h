// The loading bar shown while pictures are decoded on the main thread: the
// background strip, the bar stretched to the share done and its label, drawn
// with the 2D layer over the rendered world and presented at once.
#pragma once

#include <atomic>
#include <cstdint>

// 1 from the start of a fade-in until the end of a fade-out.
extern std::atomic<int32_t> ProgressBarVisible;

// Loads the three pictures (under GraphicsMutex); later calls do nothing.
void InitLoadingBar();
// One frame of the bar; ignored off the main thread. progress is clamped to 0..1.
void DrawProgress(float progress, int32_t clear, int32_t render, float alpha);
// Fades the bar in (out 0) or out over duration ms; blocks until done.
void FadeProgress(int32_t out, int32_t duration);

// The progress clamp: above 1 (or NaN) becomes 1, then below 0 becomes 0.
float ClampProgress(float progress);
