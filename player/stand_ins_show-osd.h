// TEMPORARY: the modules the on-screen items, wheels, sparks and menus call
// (picture loading, scene cameras, picking, sets) have landed; this header only
// forwards to them until its includes are replaced.
#pragma once

#include "engine/api.h"
#include "player/image_set.h"
#include "player/picture_loading.h"
#include "player/scene_cameras.h"
