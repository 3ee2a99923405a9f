// The engine's geometry and collision kit in one include: plain records and
// free functions over them. The kit knows nothing of entities, meshes or
// surfaces and runs on one thread only.
#pragma once

#include "engine/collision/col_box.h"
#include "engine/collision/col_info.h"
#include "engine/collision/col_math.h"
#include "engine/collision/col_mesh_info.h"
#include "engine/collision/col_quat.h"
#include "engine/collision/col_records.h"
#include "engine/collision/col_response.h"
#include "engine/collision/col_results.h"
#include "engine/collision/col_scratch.h"
#include "engine/collision/collider_overlap.h"
#include "engine/collision/hit_test.h"
#include "engine/collision/mesh_collider.h"
#include "engine/collision/segment_triangle.h"
#include "engine/collision/smooth_normals.h"
#include "engine/collision/swept_tests.h"
