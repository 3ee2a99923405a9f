// Elements: construction from a picture, parking places, per-frame motion and
// release through the main thread.
#include <algorithm>
#include <vector>

#include "engine/api.h"
#include "player/app/log.h"
#include "player/app/scene_math.h"
#include "player/app/shared_state.h"
#include "player/app/video_budget.h"
#include "player/pictures/camera_nodes.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"

// Guards ElementFreeQueue. Free on any thread other than the main thread pushes to that queue, and
// the main thread empties it.
TMutex ElementQueueMutex;
TList<TElement> ElementFreeQueue;
// These totals rise in init and fall in Free. They are atomic because Free can run on any thread.
std::atomic<int32_t> ElementCount{0};
std::atomic<double> ElementBytes{0.0};

namespace {

// Returns the first texture of the brush of surface 1. The result is null when the sprite has no
// such surface or brush.
std::shared_ptr<TTexture> SurfaceTexture(const std::shared_ptr<TSprite>& sprite) {
  const std::shared_ptr<TSurface> surface = GetSurface(sprite, 1);
  if (!surface) return nullptr;
  const std::shared_ptr<TBrush> brush = GetSurfaceBrush(surface);
  return brush ? brush->tex[0] : nullptr;
}

// Puts an entity under MainCamera (keeping its world placement), then at a
// local position with rotation 0.
void ParkAtCamera(const std::shared_ptr<TEntity>& entity, float x, float y, float z) {
  EntityParent(entity, MainCamera, 1);
  PositionEntity(entity, x, y, z);
  RotateEntity(entity, 0.0f, 0.0f, 0.0f);
}

// Puts each angle through WrapAngle, so the start and destination angles share one range before
// StepTowardDestination blends between them.
void NormaliseRotation(const std::shared_ptr<TEntity>& entity) {
  RotateEntity(entity, WrapAngle(EntityPitch(entity)), WrapAngle(EntityYaw(entity)), WrapAngle(EntityRoll(entity)));
}

}  // namespace

// Returns 1 on success. It returns 0 when the budget refuses the bytes or the sprite cannot be
// made, and in the second case the reservation is given back. For example, a 1024 by 768 pixmap
// reserves 4 * 1024 * 768 = 3,145,728 bytes.
int32_t TElement::init(const std::shared_ptr<TPixmap>& pixmap, const std::string& name_, int32_t background_,
                       int32_t textureFlags, const std::string& picturePath_) {
  // The texture's bytes are taken from the budget before it is made: loaders
  // that build at the same time then never make more than it holds. When the
  // budget has no room left for it, pools no shown set uses make room first.
  const int64_t textureBytes = pixmap ? int64_t{4} * pixmap->Width() * pixmap->Height() : 0;
  EvictPools(textureBytes);
  if (!ReserveVideoMemory(textureBytes)) return 0;
  {
    const SpriteBuildLock build_lock;
    // The Last* values are read before build_lock is released, while no other build holding
    // SpriteBuildLock can run.
    sprite = MakeSprite(ElementTexturePixmap(pixmap, textureFlags), nullptr, textureFlags);
    if (!sprite) {
      ReleaseVideoMemory(textureBytes);
      Log("failed to create element", 3);
      return 0;
    }
    chargedVideoMemory = textureBytes;
    standardLevel = TextureLevelFor(std::max(pixmap->Width(), pixmap->Height()));
    standardFlags = textureFlags;
    vramsize = LastTextureBytes;
    rawWidth = LastPictureWidth;
    rawHeight = LastPictureHeight;
    // vramsize is raised to 1 so that Free, which acts only when vramsize is nonzero, later takes
    // this element off ElementCount and ElementBytes.
    if (vramsize == 0) {
      Log("Sprite \"" + name_ + "\" (" + picturePath_ + ") loaded with no vramsize", 7);
      vramsize = 1;
    }
  }
  picturePath = picturePath_;
  {
    const MutexLock graphics_lock(GraphicsMutex);
    qualityTextures[0] = SurfaceTexture(sprite);
    SpriteViewMode(sprite, 2);
    name = name_;
    NameEntity(sprite, name);
    background = background_;
    // A background starts invisible and is raised by the fade list. A sprite scaled 4 by 3 becomes
    // about 666.7 by 500.
    if (background) {
      alpha = 0.0f;
      EntityAlpha(sprite, 0.0f);
      // A background is 1000 units tall with its picture's aspect ratio.
      ScaleSprite(sprite, 500.0f * sprite->scale_x / sprite->scale_y, 500.0f);
      EntityFX(sprite, 1);
    } else {
      destination = CreatePivot();
      HideEntity(sprite);
      EntityPickMode(sprite, 3, 1);
      EntityBox(sprite, -sprite->scale_x, -sprite->scale_y, -0.01f, 2.0f * sprite->scale_x, 2.0f * sprite->scale_y,
                0.01f);
      EntityFX(sprite, 17);
    }
  }
  ElementCount += 1;
  ElementBytes += vramsize;
  return 1;
}

// Returns pixmap itself when it is null, has no alpha, or the flags keep alpha or a mask.
// Otherwise it returns a copy composed over black, leaving the caller's pixmap unchanged.
PixmapPtr ElementTexturePixmap(const PixmapPtr& pixmap, int32_t textureFlags) {
  if (!pixmap || !pixmap->HasAlpha() || (textureFlags & (kTexAlpha | kTexMasked)) != 0) return pixmap;
  PixmapPtr opaque = pixmap->Copy();
  opaque->ComposeOverBlack();
  return opaque;
}

void TElement::PositionForBG() {
  const MutexLock graphics_lock(GraphicsMutex);
  if (sprite) ParkAtCamera(sprite, 0.0f, 0.0f, 250.0f * HUDDepth);
  positionChanges = 0;
}

// The sprite sits faintly ten units ahead of the camera. Its destination is parked where
// PositionForFlyIn puts a fly-in start, and positionChanges ends at 0 after UpdateStepValues
// raises it.
void TElement::PositionForVRAMQue() {
  {
    const MutexLock graphics_lock(GraphicsMutex);
    if (sprite) {
      ParkAtCamera(sprite, 0.0f, 0.0f, 10.0f);
      EntityAlpha(sprite, 0.1f);
      ShowEntity(sprite);
    }
    if (destination) ParkAtCamera(destination, 4.0f, -2.0f, -2.0f);
    UpdateStepValues(1);
  }
  positionChanges = 0;
}

// The sprite and destination share one spot, so the distance is below 0.1. UpdateStepValues then
// keeps the previous step values, and Update moves nothing until the destination is placed
// elsewhere.
void TElement::PositionForFlyIn() {
  {
    const MutexLock graphics_lock(GraphicsMutex);
    if (sprite) {
      ParkAtCamera(sprite, 4.0f, -2.0f, -2.0f);
      EntityAlpha(sprite, 1.0f);
      ShowEntity(sprite);
    }
    if (destination) ParkAtCamera(destination, 4.0f, -2.0f, -2.0f);
    UpdateStepValues(1);
  }
  positionChanges = 0;
}

// For a background, arrival depends on the fade direction. A fade-out ends at exactly 0 and a
// fade-in at exactly 0.99, both values that Update's clamp reaches. Other elements have arrived
// within 0.1 of their destination.
int32_t TElement::AtDestination() {
  if (background) {
    if (alphaChange == 0.0f) return 1;
    if (alphaChange < 0.0f) return alpha == 0.0f ? 1 : 0;
    return alpha == 0.99f ? 1 : 0;
  }
  if (!sprite || !destination) return 0;
  const MutexLock graphics_lock(GraphicsMutex);
  return EntityDistance(sprite, destination) < 0.1f ? 1 : 0;
}

void TElement::UpdateStepValues(int32_t normalise) {
  if (sprite && destination) {
    const MutexLock graphics_lock(GraphicsMutex);
    const std::shared_ptr<TEntity> target_parent = GetParent(destination);
    // Moves the sprite under the destination's parent, keeping its world placement, so both are
    // measured in one space.
    if (GetParent(sprite) != target_parent) EntityParent(sprite, target_parent, 1);
    const float d = EntityDistance(sprite, destination);
    // At 0.1 or less the earlier stepDistance and start angles are kept.
    if (d > 0.1f) {
      if (normalise) {
        NormaliseRotation(sprite);
        NormaliseRotation(destination);
      }
      stepDistance = d;
      pitchStart = EntityPitch(sprite);
      yawStart = EntityYaw(sprite);
      rollStart = EntityRoll(sprite);
    }
  }
  positionChanges += 1;
}

namespace {

// One eased step of the sprite toward its destination, turning it from the
// start angles to the destination's as the distance shrinks.
void StepTowardDestination(TElement& e, float step) {
  const float distance = EntityDistance(e.sprite, e.destination);
  // t eases in and out. For distance 10, speed 1 and lastMoveSpeed 0, t is 0.5 but is capped to
  // 0.02. The next call caps it at 0.041, then about 0.063, until 0.05 of the remaining distance
  // is smaller.
  float t = distance * 0.05f * e.nextUpdateSpeed;
  const float limit = e.lastMoveSpeed * 1.05f + 0.02f * e.nextUpdateSpeed;
  if (t > limit) t = limit;
  if (t > e.nextUpdateSpeed) t = 1.0f;
  e.nextUpdateSpeed = 1.0f;
  e.lastMoveSpeed = t;

  const std::shared_ptr<TEntity> target_parent = GetParent(e.destination);
  // The sprite is unparented for the move, then put back under the destination's parent with its
  // world placement kept.
  EntityParent(e.sprite, nullptr, 1);
  PointEntity(e.sprite, e.destination);
  const float before = EntityDistance(e.sprite, e.destination);
  MoveEntity(e.sprite, 0.0f, 0.0f, t * step);
  // A move that overshoots and ends farther away is undone, so the sprite never ends a step
  // farther than it began.
  if (EntityDistance(e.sprite, e.destination) > before) MoveEntity(e.sprite, 0.0f, 0.0f, -t * step);
  EntityParent(e.sprite, target_parent, 1);

  // A move that never recorded its length (it began within 0.1 of the
  // destination) takes the destination's angles.
  const float f = e.stepDistance > 0.0f ? 1.0f - distance / e.stepDistance : 1.0f;
  // distance was measured before the move. With stepDistance 20 and distance 5, f is 0.75 and the
  // angles are three quarters of the way to the destination's.
  RotateEntity(e.sprite, e.pitchStart + f * (EntityPitch(e.destination) - e.pitchStart),
               e.yawStart + f * (EntityYaw(e.destination) - e.yawStart),
               e.rollStart + f * (EntityRoll(e.destination) - e.rollStart));
}

// scaleChange holds the rate, and the comparison picks the direction. The scale snaps to
// targetScale and stops once it reaches or passes it.
void StepScale(TElement& e, float step) {
  if (e.scaleChange == 0.0f) return;
  if (e.scale < e.targetScale) {
    e.scale += e.scaleChange * step;
    if (e.scale >= e.targetScale) {
      e.scale = e.targetScale;
      e.scaleChange = 0.0f;
    }
  } else if (e.scale > e.targetScale) {
    e.scale -= e.scaleChange * step;
    if (e.scale <= e.targetScale) {
      e.scale = e.targetScale;
      e.scaleChange = 0.0f;
    }
  }
  if (e.sprite) ScaleEntity(e.sprite, e.scale, e.scale, e.scale);
}

}  // namespace

int32_t TElement::Update(float step, int32_t follow, int32_t countDown) {
  const MutexLock graphics_lock(GraphicsMutex);
  // Quality textures above index 0 are freed only on the main thread, and the flag stays set until
  // then. Index 0 is the sprite's own texture.
  if (wipeTextureQualitys && IsMainThread()) {
    for (size_t i = 1; i < qualityTextures.size(); ++i) {
      if (qualityTextures[i]) qualityTextures[i]->FreeTexture();
      qualityTextures[i] = nullptr;
    }
    wipeTextureQualitys = 0;
  }
  if (!background && sprite && destination) {
    if (follow) {
      PositionEntity(sprite, EntityX(destination), EntityY(destination), EntityZ(destination));
      RotateEntity(sprite, EntityPitch(destination), EntityYaw(destination), EntityRoll(destination));
    }
    if (EntityDistance(sprite, destination) > 0.001f) {
      StepTowardDestination(*this, step);
    } else if (parentElement && !active) {
      HideEntity(sprite);
    }
  }
  if (alphaChange != 0.0f) {
    // Full alpha is exactly 0.99, the value that AtDestination and UpdateFades compare with ==.
    alpha = std::clamp(alpha + alphaChange * step, 0.0f, 0.99f);
    if (sprite) EntityAlpha(sprite, alpha);
  }
  StepScale(*this, step);
  // The child is updated only when it points back to this element.
  if (childElement && childElement->parentElement.get() == this) childElement->Update(step, follow, countDown);
  // The hold counts down only after arrival, and only while ChildThreadCount exceeds
  // PoolThreadCount by less than one. At step 1, 5000 takes 84 calls. It reports 1 once, as
  // changeTime reaches 0.
  if (countDown != 0 && changeTime > 0.0f && AtDestination() && ChildThreadCount - PoolThreadCount < 1) {
    changeTime -= step * 60.0f;
    if (changeTime <= 0.0f) {
      changeTime = 0.0f;
      return 1;
    }
  }
  return 0;
}

void TElement::ClearParents() {
  const MutexLock graphics_lock(GraphicsMutex);
  if (sprite) EntityParent(sprite, nullptr, 1);
  if (destination) EntityParent(destination, nullptr, 1);
}

int32_t TElement::ChildCount() const {
  return childElement ? childElement->ChildCount() + 1 : 0;
}

int32_t TElement::ParentCount() const {
  return parentElement ? parentElement->ParentCount() + 1 : 0;
}

std::shared_ptr<TElement> TElement::TopParentElement() {
  return parentElement ? parentElement->TopParentElement() : shared_from_this();
}

// Searches this element and its childElement chain for the one whose sprite is entity.
std::shared_ptr<TElement> TElement::StackContainsObject(const std::shared_ptr<TEntity>& entity) {
  if (sprite && entity == sprite) return shared_from_this();
  return childElement ? childElement->StackContainsObject(entity) : nullptr;
}

void TElement::Free(int32_t freeChild) {
  // vramsize and chargedVideoMemory are zeroed as they are counted off. The later call from the
  // queue therefore subtracts nothing again.
  if (sprite && vramsize != 0) {
    ElementCount -= 1;
    ElementBytes -= vramsize;
    vramsize = 0;
  }
  // At once, on any thread, like the counts: an eviction on a loader thread
  // frees pools until their bytes make room. The main thread frees the texture
  // itself at the start of its next frame, before a texture made in those bytes
  // is drawn.
  ReleaseVideoMemory(chargedVideoMemory.exchange(0));
  // On another thread the element is queued for the main thread, and only the counts and budget
  // change now.
  if (!IsMainThread()) {
    const MutexLock queue_lock(ElementQueueMutex);
    ElementFreeQueue.AddFirst(shared_from_this());
    return;
  }
  audioData = nullptr;
  if (freeChild && childElement) childElement->Free(1);
  childElement = nullptr;
  parentElement = nullptr;
  const MutexLock graphics_lock(GraphicsMutex);
  for (auto& texture : qualityTextures) {
    if (texture) texture->FreeTexture();
    texture = nullptr;
  }
  if (sprite) {
    // The surface texture is freed on its own before the entity.
    if (const std::shared_ptr<TTexture> texture = SurfaceTexture(sprite)) texture->FreeTexture();
    FreeEntity(sprite);
    sprite = nullptr;
  }
  if (destination) {
    FreeEntity(destination);
    destination = nullptr;
  }
}

namespace {

// The caller must hold ElementQueueMutex. The walk stops at the first null from RemoveFirst.
std::vector<std::shared_ptr<TElement>> TakeQueuedElements() {
  std::vector<std::shared_ptr<TElement>> taken;
  while (auto element = ElementFreeQueue.RemoveFirst()) taken.push_back(std::move(element));
  return taken;
}

}  // namespace

void FreeQueuedElements() {
  std::vector<std::shared_ptr<TElement>> taken;
  // If another thread holds the queue, this frame is skipped rather than waiting.
  if (!ElementQueueMutex.TryLock()) return;
  taken = TakeQueuedElements();
  ElementQueueMutex.Unlock();
  // The elements are freed after the lock is released, so other threads can queue meanwhile.
  for (const auto& element : taken) element->Free(1);
}

// Unlike FreeQueuedElements, this waits for the queue lock and always empties the queue.
void DrainElementFreeQueue() {
  std::vector<std::shared_ptr<TElement>> taken;
  {
    const MutexLock queue_lock(ElementQueueMutex);
    taken = TakeQueuedElements();
  }
  for (const auto& element : taken) element->Free(1);
}
