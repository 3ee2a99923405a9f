// Small formulas of the 3D scene that the shapes, the cameras and the pictures
// share: the radius of a ring or sphere of pictures, angles brought into range,
// the share an eased value moves by, and the distance between two points.
#pragma once

#include <cstdint>

// The radius of a ring of n pictures 2 units wide: n / pi.
double RingRadius(int32_t n);
// The radius of a sphere whose surface is n.
double SphereRadius(int32_t n);
// The angle brought into [-180, 180).
float WrapAngle(float a);
// The share of the way to its target an eased value moves in one step: rate x
// step, but never past the target, so a long step (a slow frame at a high show
// speed) lands on it instead of overshooting further every frame.
float EaseShare(float rate, float step);
double Distance2D(float x1, float y1, float x2, float y2);
