// HUD wheels: turning with inertia, fading, sliding off and on the screen,
// steering a chosen item to the selection point, and swapping queued items
// onto the rim at the swap point as the wheel turns.
#include "player/ui/hud_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/api.h"
#include "engine/world.h"
#include "player/app/video_budget.h"
#include "player/pictures/picture_loading.h"
#include "player/show/scene_cameras.h"
#include "player/ui/osd_item.h"

std::shared_ptr<TCircleHUDElement> ShapesWheel;
std::shared_ptr<TCircleHUDElement> SetsWheel;
std::shared_ptr<TCircleHUDElement> DraggedWheel;

namespace {

// The largest frame step the wheel moves by, and the largest turn it takes at once
// (ten full turns: far more than a drag across the display gives in one frame).
constexpr float kLongestStep = 0.5f;
constexpr float kLargestTurn = 3600.0f;

// An angle in degrees brought into [0, 360).
float CircleAngle(float angle) {
  const float a = std::fmod(angle, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

int32_t TCircleHUDElement::Init(float size, float anchorRoll) {
  sprite = LoadPictureSprite("incbin::Bin/VistaloomWheel.png", OSDRoot, -1, 0);
  if (!sprite) return 0;
  anchor = CreatePivot(OSDRoot);
  RotateEntity(anchor, 0.0f, 0.0f, anchorRoll);
  EntityParent(sprite, anchor, 1);
  PositionEntity(sprite, 0.0f, 0.0f, 0.0f);
  ChargeFixedTexture(LastTextureBytes);

  NameEntity(sprite, "HUD Wheel");
  ScaleSprite(sprite, size, size);
  slideDistance = size / 2.0f;

  const float sx = sprite->scale_x;
  const float sy = sprite->scale_y;
  EntityOrder(sprite, -3);
  EntityPickMode(sprite, 0, 1);
  EntityRadius(sprite, 0.001f, 0.0f);
  EntityBox(sprite, -sx, -sy, -0.01f, 2.0f * sx, 2.0f * sy, 0.001f);
  SpriteViewMode(sprite, 2);
  EntityFX(sprite, 1);
  EntityAlpha(sprite, alpha);
  ShowEntity(sprite);

  OSDItemPool = std::make_shared<TList<TOSDITem>>();
  return 1;
}

void TCircleHUDElement::PreparePool(int32_t count) {
  if (!sprite || !OSDItemPool) return;
  count = std::min(count, OSDItemPool->Count());
  count = std::max(count, 0);
  itemSpaceDistance = count > 0 ? std::min(360.0f / static_cast<float>(count), 70.0f) : 70.0f;
  visiblePool.assign(static_cast<size_t>(count), nullptr);

  int32_t k = 0;
  for (const auto& item : *OSDItemPool) {
    if (!item) continue;
    if (k < count) {
      item->PutOnRim();
      EntityParent(item->sprite, sprite, 1);
      PositionEntity(item->sprite, 0.0f, 0.0f, -0.01f);
      RotateEntity(item->sprite, 0.0f, 0.0f, 359.0f - static_cast<float>(k) * itemSpaceDistance);
      MoveEntity(item->sprite, 0.0f, sprite->scale_x, 0.0f);
      visiblePool[static_cast<size_t>(k)] = item;
    } else if (item->sprite) {
      HideEntity(item->sprite);
    }
    ++k;
  }
  for (const auto& item : visiblePool) OSDItemPool->Remove(item);
}

void TCircleHUDElement::Hide() {
  alpha = 0.0f;
  alphaChange = 0.0f;
  if (sprite) EntityAlpha(sprite, 0.0f);
}

int32_t TCircleHUDElement::SlideOut() {
  if (remainingDistance >= 0.0f) return 0;
  remainingDistance += slideDistance;
  return 1;
}

int32_t TCircleHUDElement::SlideIn() {
  if (remainingDistance <= 0.0f) return 0;
  remainingDistance -= slideDistance;
  return 1;
}

void TCircleHUDElement::Update(float step) {
  if (!sprite) return;
  // Long frames are taken as half a step so that the wheel stays steady; a
  // frame within the same millisecond moves nothing.
  step = std::clamp(step, 0.0f, kLongestStep);

  if (std::fabs(spin) > 0.001f) {
    spin = std::clamp(spin, -spinSpeedCap, spinSpeedCap);
    Turn(spin * step);
    spin = spin - spin * spinDecay * step;
  }

  if (alphaChange != 0.0f) {
    alpha += alphaChange * step;
    ShowEntity(sprite);
    if (alpha <= 0.0f && alphaChange <= 0.0f) {
      alpha = 0.0f;
      alphaChange = 0.0f;
      HideEntity(sprite);
    } else if (alpha >= 0.99f && alphaChange >= 0.0f) {
      alpha = 0.99f;
      alphaChange = 0.0f;
    }
    EntityAlpha(sprite, alpha);
    EntityPickMode(sprite, alpha >= 0.25f ? 3 : 0, 1);
  }

  if (std::fabs(remainingDistance) > 0.0001f) {
    const float d = remainingDistance * slideSpeed * step;
    remainingDistance -= d;
    MoveEntity(anchor, 0.0f, d, 0.0f);
  }

  if (!target) return;
  float offset = 0.0f;
  bool on_rim = false;
  const auto n = static_cast<int32_t>(visiblePool.size());
  for (int32_t k = 0; k < n; ++k) {
    if (visiblePool[static_cast<size_t>(k)] != target) continue;
    on_rim = true;
    const float spacing = std::min(360.0f / static_cast<float>(n), itemSpaceDistance);
    const float angle = CircleAngle(EntityRoll(sprite) + 360.0f - static_cast<float>(k) * spacing);
    offset = (angle - 180.0f) * -0.2f;
    if (std::fabs(spin) <= 0.01f && std::fabs(offset) <= 0.01f) target = nullptr;
    break;
  }
  // A target on the rim steers by its own offset; one that sits exactly at the
  // selection point needs no push. Only a target still in the queue gets the
  // fixed turn that brings it round.
  if (!on_rim && target) {
    int32_t i = -1;
    int32_t position = 0;
    for (const auto& item : *OSDItemPool) {
      if (!item) continue;
      if (item == target) {
        i = position;
        break;
      }
      ++position;
    }
    offset = i > OSDItemPool->Count() / 2 ? -36.0f : 36.0f;
  }
  if (offset == 0.0f) return;
  if ((spin > 0.0f && offset < 0.0f) || (spin < 0.0f && offset > 0.0f)) spin /= 2.0f;
  spin += offset * step;
}

namespace {

// Puts the incoming item into the outgoing one's place on the rim. The
// outgoing item leaves the rim first, so the budget holds the textures of the
// rim's items and no more. An item made as it comes onto the rim fades as the
// one it replaces did: the items there are all in the same fade.
void SwapSprites(const std::shared_ptr<TOSDITem>& outgoing, const std::shared_ptr<TOSDITem>& incoming) {
  const auto parent = GetParent(outgoing->sprite);
  const float x = EntityX(outgoing->sprite);
  const float y = EntityY(outgoing->sprite);
  const float z = EntityZ(outgoing->sprite);
  if (!incoming->sprite) {
    incoming->alpha = outgoing->alpha;
    incoming->alphaChange = outgoing->alphaChange;
  }
  outgoing->TakeOffRim();
  incoming->PutOnRim();
  EntityParent(incoming->sprite, parent, 1);
  PositionEntity(incoming->sprite, x, y, z);
}

}  // namespace

void TCircleHUDElement::Turn(float angle) {
  if (!sprite || !std::isfinite(angle)) return;
  angle = std::clamp(angle, -kLargestTurn, kLargestTurn);
  // Slots that pass the swap point in one go would be swapped in slot order,
  // not in the order they pass it, which breaks the ring: turn in steps of
  // half a slot, so that at most one slot passes in each.
  const float most = visiblePool.empty() ? 180.0f : 180.0f / static_cast<float>(visiblePool.size());
  while (std::fabs(angle) > most) {
    const float part = std::copysign(most, angle);
    TurnStep(part);
    angle -= part;
  }
  TurnStep(angle);
}

void TCircleHUDElement::TurnStep(float angle) {
  const float old_roll = EntityRoll(sprite);
  TurnEntity(sprite, 0.0f, 0.0f, angle);
  // The stored roll stays within [360, 720): a turning angle can be told from
  // the remainders below, and the roll never grows until it loses precision.
  const float turned = EntityRoll(sprite);
  if (turned < 360.0f) TurnEntity(sprite, 0.0f, 0.0f, 360.0f);
  if (turned >= 720.0f) TurnEntity(sprite, 0.0f, 0.0f, -360.0f);
  const float new_roll = EntityRoll(sprite);

  if (!OSDItemPool || OSDItemPool->IsEmpty()) return;
  const auto n = static_cast<int32_t>(visiblePool.size());
  for (int32_t k = 0; k < n; ++k) {
    const float slot = 360.0f - static_cast<float>(k) * (360.0f / static_cast<float>(n));
    const float a = CircleAngle(old_roll + slot);
    const float b = CircleAngle(new_roll + slot);
    const bool backward = angle < 0.0f && a < b;
    const bool forward = angle > 0.0f && a > b;
    if (!backward && !forward) continue;

    auto& entry = visiblePool[static_cast<size_t>(k)];
    const auto outgoing = entry;
    const auto incoming = backward ? OSDItemPool->Last() : OSDItemPool->First();
    if (!outgoing || !incoming) continue;
    if (backward) {
      OSDItemPool->RemoveLink(std::prev(OSDItemPool->end()));
      OSDItemPool->AddFirst(outgoing);
    } else {
      OSDItemPool->RemoveFirst();
      OSDItemPool->AddLast(outgoing);
    }
    entry = incoming;
    SwapSprites(outgoing, incoming);
  }
}

std::shared_ptr<TOSDITem> TCircleHUDElement::ItemWithId(int32_t id) const {
  for (const auto& item : visiblePool) {
    if (item && item->id == id) return item;
  }
  if (!OSDItemPool) return nullptr;
  for (const auto& item : *OSDItemPool) {
    if (item && item->id == id) return item;
  }
  return nullptr;
}

int32_t TCircleHUDElement::PointOnCircle(float x, float y, float factor) {
  if (!sprite || !OverlayCamera || graphics_width <= 0) return 0;
  CameraProject(OverlayCamera, EntityX(sprite, 1), EntityY(sprite, 1), EntityZ(sprite, 1));
  const float dx = x - ProjectedX();
  const float dy = y - ProjectedY();
  const float d = std::sqrt(dx * dx + dy * dy) / static_cast<float>(graphics_width);
  return d < sprite->scale_x / 2.0f * factor ? 1 : 0;
}

void TCircleHUDElement::Free() {
  if (OSDItemPool) {
    for (const auto& item : OSDItemPool->ToArray()) {
      if (item) item->Free();
    }
    OSDItemPool->Clear();
    OSDItemPool = nullptr;
  }
  for (const auto& item : visiblePool) {
    if (item) item->Free();
  }
  visiblePool.clear();
  if (sprite) FreeEntity(sprite);
  if (anchor) FreeEntity(anchor);
  sprite = nullptr;
  anchor = nullptr;
}
