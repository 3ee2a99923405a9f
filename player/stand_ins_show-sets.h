// TEMPORARY: the sparks that the set's click answer and hand-over ask about,
// until the sparks module is merged in; then the includes of this header become
// "player/sparks.h" and stand_ins_show-sets.cpp is deleted.
#pragma once

#include <cstdint>

#include "platform/object_list.h"

class TSpark;

extern TList<TSpark> SparkList;
void SparkBurst(float x, float y, float z, int32_t count, float size);
