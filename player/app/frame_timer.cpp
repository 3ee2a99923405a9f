// The frame clock on the platform's millisecond clock.
#include "player/app/frame_timer.h"

#include "platform/core/millisecs.h"

float FrameDelta = 0.0f;
int64_t LastFrameTime = 0;

void UpdateFrameDelta() {
  FrameDelta = static_cast<float>(MilliSecs() - LastFrameTime) / 60.0f;
  LastFrameTime = MilliSecs();
}
