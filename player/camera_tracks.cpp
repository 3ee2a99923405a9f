// Camera tracks: the waypoints the camera flies through on the track shapes,
// and the motion defaults every shape change starts from.
#include "player/camera_tracks.h"

int32_t UpdateViewMotion(int32_t, int32_t, int32_t) { return 0; }
