// TEMPORARY: the sparks module has landed; this header only forwards to it
// until its includes are replaced.
#pragma once

#include "player/sparks.h"
