// The core module's bracket around the 3D display: Start3D opens it and makes
// what every play cycle needs (cameras, spark template, menu pivots, the root of
// the on-screen items), End3D stops the workers and frees everything in order,
// UpdateAll is the per-frame update and PickAt resolves a click in the scene.
#pragma once

#include <cstdint>
#include <string>

// Always 1. hertz 0 asks for kDefaultHertz. attachOnly non-zero prepares the context that is already open.
int32_t Start3D(int32_t width, int32_t height, int32_t depth, int32_t mode, int32_t hertz,
                const std::string& sparkPicture, int32_t attachOnly);
int32_t End3D();
// allowSwitch 0 holds back a due set switch; updateDelta non-zero takes a new
// frame step; speed is the show speed (0 while paused).
int32_t UpdateAll(int32_t allowSwitch, int32_t updateDelta, float speed);
// 1 a menu entry was hit, 2 a picture of the current set, 0 nothing.
int32_t PickAt(int32_t x, int32_t y);

// When the collection tick last ran (MilliSecs); start-up sets it.
extern int64_t LastCollectTime;

// Bytes the display costs: width x height x 8, reckoned in int32.
int64_t DisplayVideoMemory(int32_t width, int32_t height);
