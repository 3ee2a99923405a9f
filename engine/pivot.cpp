// TPivot: creation and copying.
#include "engine/pivot.h"

#include "engine/entity_copy.h"

// Sets the class name before EnterWorld attaches the pivot under parent.
std::shared_ptr<TPivot> TPivot::CreatePivot(const std::shared_ptr<TEntity>& parent) {
  auto pivot = std::make_shared<TPivot>();
  pivot->class_name = "Pivot";
  EnterWorld(pivot, parent);
  return pivot;
}

// A fresh TPivot gets this entity's base state through CopyEntityBase; TPivot declares no fields
// of its own.
std::shared_ptr<TEntity> TPivot::CopyEntity(const std::shared_ptr<TEntity>& parent) {
  auto copy = std::make_shared<TPivot>();
  CopyEntityBase(*this, copy, parent);
  return copy;
}
