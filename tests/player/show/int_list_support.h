// A set's lists of boxed numbers (its shapes and view times) as plain
// values, and back, for the suites that fill sets or check what was read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object_list.h"
#include "player/app/int_object.h"

// The values in order; none for a missing list.
inline std::vector<int32_t> IntValues(const std::shared_ptr<TList<intobject>>& list) {
  std::vector<int32_t> values;
  if (!list) return values;
  for (const auto& item : *list) values.push_back(item->value);
  return values;
}

inline std::shared_ptr<TList<intobject>> IntList(const std::vector<int32_t>& values) {
  auto list = std::make_shared<TList<intobject>>();
  for (const int32_t value : values) list->AddLast(intobject::NewValue(value));
  return list;
}
