// The per-frame world update: the collision pass, then the animation step.
#pragma once

// The animation step of a world update: poses every entity whose animation is
// running and then advances its time by anim_speed x speed in its mode, or
// blends it one step further through a transition between sequences.
int UpdateAnimations(float speed);
