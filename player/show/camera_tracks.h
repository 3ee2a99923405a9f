// The camera's response to a set taking up a shape: the view mode, the motion
// defaults and, for the track shapes, the waypoints the camera flies through.
#pragma once

#include <cstdint>

// mode: the new shape number; count: the set's picture count target; snap not
// 0 puts the camera at the track's start at once. 0.
int32_t UpdateViewMotion(int32_t mode, int32_t count, int32_t snap);
