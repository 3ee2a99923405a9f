// TPivot: an entity that draws nothing: a parent, an anchor or a point to aim at.
#pragma once

#include <memory>

#include "engine/entity.h"

class TPivot : public TEntity {
 public:
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  int Update() override { return 0; }
  static std::shared_ptr<TPivot> CreatePivot(const std::shared_ptr<TEntity>& parent = nullptr);
};
