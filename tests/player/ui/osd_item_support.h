// On-screen items for the suites that test them without a display.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/api.h"
#include "player/ui/osd_item.h"

// A listed item on a bare sprite under OSDRoot, as InitPixmap leaves it.
inline std::shared_ptr<TOSDITem> ListedItem(int32_t id) {
  auto item = std::make_shared<TOSDITem>();
  item->sprite = CreateSprite(OSDRoot);
  item->id = id;
  OSDList.AddLast(item);
  return item;
}
