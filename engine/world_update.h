// The per-frame world update: the collision pass, then the animation step.
#pragma once

// The animation step of a world update, advancing animation time by the
// speed. A stand-in that does nothing until animation is built.
int UpdateAnimations(float speed);
