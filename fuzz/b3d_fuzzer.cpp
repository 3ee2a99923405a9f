// Fuzz target: a model file through the B3D loader, then what it returns
// animated, timed, updated and copied the way a program would use it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/api.h"
#include "engine/world.h"
#include "fuzz_support.h"

namespace {

void ExerciseModel(const std::shared_ptr<TEntity>& model) {
  Animate(model, 1, 1.0f, 0, 0);
  UpdateWorld(1.0f);
  SetAnimTime(model, 2.5f, 0);
  const auto copy = CopyEntity(model);
  Animate(copy, 2, -0.5f, 0, 3);
  UpdateWorld(1.0f);
  Animate(model, 3, 2.0f, 0, 0);
  UpdateWorld(4.0f);
}

// Frees what the input left in the world, so inputs do not pile up.
void EmptyWorld() {
  for (const auto& entity : entity_list.ToArray()) {
    if (entity) entity->FreeEntity();
  }
  entity_list.Clear();
  texture_cache_list.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("model.b3d", data, size);
  if (const auto model = LoadAnimMesh(path)) ExerciseModel(model);
  EmptyWorld();
  return 0;
}
