// HUD wheels: a large turning picture just beyond a screen edge with a ring of
// on-screen items on its rim. Only a few items sit on the rim at once; the rest
// wait in a queue and are swapped in at the rim point facing away from the screen
// (a set icon or a custom shape's button is made, sprite and texture, as it
// comes onto the rim and freed as it leaves).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pivot.h"
#include "engine/sprite.h"
#include "platform/core/object_list.h"

class TOSDITem;

class TCircleHUDElement {
 public:
  static constexpr float spinDecay = 0.1f;
  static constexpr float slideSpeed = 0.2f;
  static constexpr float spinSpeedCap = 25.0f;

  std::shared_ptr<TPivot> anchor;
  std::shared_ptr<TSprite> sprite;
  float spin = 0.0f;
  std::shared_ptr<TList<TOSDITem>> OSDItemPool;
  std::vector<std::shared_ptr<TOSDITem>> visiblePool;
  std::shared_ptr<TOSDITem> target;
  float alpha = 0.0f;
  float alphaChange = 0.0f;
  float remainingDistance = -0.00001f;  // sign is the slide state: negative in, positive out
  float slideDistance = 0.0f;
  float itemSpaceDistance = 0.0f;

  // 1 when the wheel picture could be loaded, else 0.
  int32_t Init(float size, float anchorRoll);
  // Puts up to count items of the pool on the rim.
  void PreparePool(int32_t count);
  void Hide();
  int32_t SlideOut();
  int32_t SlideIn();
  void Update(float step);
  // Turns the wheel by angle degrees (at most ten full turns), swapping items
  // at the swap point in the order they pass it.
  void Turn(float angle);
  // The item with this id, on the rim or waiting; Null when the wheel has none.
  std::shared_ptr<TOSDITem> ItemWithId(int32_t id) const;
  // 1 when the screen point lies within factor times the wheel's radius of its centre.
  int32_t PointOnCircle(float x, float y, float factor);
  void Free();

 private:
  // A turn that carries at most one slot past the swap point.
  void TurnStep(float angle);
};

// The play cycle's two wheels (BuildOSD makes them), and the one the mouse drags.
extern std::shared_ptr<TCircleHUDElement> ShapesWheel;
extern std::shared_ptr<TCircleHUDElement> SetsWheel;
extern std::shared_ptr<TCircleHUDElement> DraggedWheel;
