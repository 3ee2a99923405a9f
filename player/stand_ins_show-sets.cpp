// TEMPORARY stand-ins for the sparks module (see stand_ins_show-sets.h); no
// spark is ever alive here. Delete this file when merging the sparks module.
#include "player/stand_ins_show-sets.h"

TList<TSpark> SparkList;
void SparkBurst(float, float, float, int32_t, float) {}
