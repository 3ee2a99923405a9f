// A boxed int32: the entry type of a set's shape and time lists.
#pragma once

#include <cstdint>
#include <memory>

class intobject {
 public:
  int32_t value = 0;

  static std::shared_ptr<intobject> NewValue(int32_t value) {
    auto object = std::make_shared<intobject>();
    object->value = value;
    return object;
  }
};
