// Element activation: an element comes out of its shape to the camera, shows
// its sub-picture and plays its audio; its texture quality follows on a thread
// of its own, and deactivation sends it back.
#include <algorithm>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/display/display.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/file_checks.h"
#include "player/pictures/element.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"

namespace {

bool HasVideoLink(const TElement& e) {
  return !e.youTubeURL.empty() || !e.videoFileURL.empty();
}
bool HasDetails(const TElement& e) {
  return !e.detailText.empty();
}
bool HasAudio(const TElement& e) {
  return !e.audioFile.empty();
}

// The overlay icons a quality level carries; -1 when level 0 needs no texture
// of its own (the plain one made with the sprite stays).
int32_t OverlayTypeFor(const TElement& e, int32_t level) {
  if (level == 1) return HasVideoLink(e) ? 4 : 0;
  if (HasDetails(e) && HasVideoLink(e)) return 5;
  if (HasVideoLink(e)) return 4;
  if (HasDetails(e) && HasAudio(e)) return 3;
  if (HasDetails(e)) return 2;
  if (HasAudio(e)) return 1;
  return -1;
}

// The high quality level is the largest texture, opaque.
constexpr int32_t kHighQualityLevel = 5;

// The texture of a quality level with the overlay icons: the standard level
// keeps the size and flags the element was built with.
std::shared_ptr<TTexture> LoadQualityTexture(const TElement& e, int32_t level, int32_t overlayType) {
  const int32_t textureLevel = level == 0 ? e.standardLevel : kHighQualityLevel;
  const int32_t flags = level == 0 ? e.standardFlags : 0;
  const PixmapPtr pixmap = LoadElementPixmap(e.picturePath, textureLevel, overlayType);
  if (!pixmap) return nullptr;
  return RequestTexture(ElementTexturePixmap(pixmap, flags), flags);
}

// Counted before the thread runs, so a wait for the workers that starts right
// after cannot miss it. Without a thread the picture keeps the texture it
// shows (StartCountedThread logs why).
void StartQualityThread(const std::shared_ptr<TElement>& element) {
  StartCountedThread([element] { QualityThread(element); }, false);
}

float DisplayAspect() {
  const int height = GraphicsHeight();
  return height > 0 ? static_cast<float>(GraphicsWidth()) / static_cast<float>(height) : 1.0f;
}

}  // namespace

void TElement::SetTextureLevel(int32_t level) {
  const MutexLock quality_lock(qualityChangeLock);
  if (level < 0 || level >= static_cast<int32_t>(qualityTextures.size())) {
    Log("Quality change out of bounds " + std::to_string(level), 1);
    level = static_cast<int32_t>(qualityTextures.size()) - 1;
  }
  std::shared_ptr<TTexture> texture;
  {
    const MutexLock graphics_lock(GraphicsMutex);
    // A wipe still pending would free the texture this level is about to show.
    if (level > 0) wipeTextureQualitys = 0;
    texture = qualityTextures[static_cast<size_t>(level)];
  }
  bool loaded = false;
  if (!texture && !picturePath.empty()) {
    const int32_t overlay = OverlayTypeFor(*this, level);
    if (overlay >= 0) {
      const SpriteBuildLock build_lock;
      texture = LoadQualityTexture(*this, level, overlay);
      loaded = texture != nullptr;
    }
  }
  if (texture) {
    const MutexLock image_lock(ImageMutex);
    const MutexLock graphics_lock(GraphicsMutex);
    if (!sprite) {
      // The element was freed while its texture loaded.
      if (loaded) texture->FreeTexture();
    } else {
      qualityTextures[static_cast<size_t>(level)] = texture;
      const std::shared_ptr<TBrush> brush = CreateBrush(255, 255, 255);
      BrushTexture(brush, texture, 0, 0);
      if (const auto surface = GetSurface(sprite, 1)) PaintSurface(surface, brush);
      FreeBrush(brush);
      // Back at level 0 the main thread frees the higher levels; a higher level
      // shown again cancels a wipe that has not happened yet.
      wipeTextureQualitys = level == 0 ? 1 : 0;
    }
  }
  Delay(10);
}

void QualityThread(const std::shared_ptr<TElement>& element) {
  element->SetTextureLevel(element->active ? 1 : 0);
}

float ChildScale(const TElement& child, const TElement& parent) {
  if (!child.sprite || !parent.sprite) return 1.0f;
  const float p = parent.targetScale;
  if (child.sprite->scale_y > parent.sprite->scale_y * p) return parent.sprite->scale_y * p / child.sprite->scale_y;
  if (child.sprite->scale_x > parent.sprite->scale_x * p) return parent.sprite->scale_x * p / child.sprite->scale_x;
  return 1.0f;
}

void TElement::ExposeAsChild(int32_t cascade) {
  if (!sprite || !destination || !parentElement || !parentElement->sprite) return;
  {
    const MutexLock graphics_lock(GraphicsMutex);
    EntityOrder(sprite, -1);
    EntityParent(destination, parentElement->sprite, 1);
    alphaChange = 0.05f;
    PositionEntity(destination, 2.5f, 0.0f, 1.0f);
    RotateEntity(destination, 0.0f, 0.0f, 0.0f);
    UpdateStepValues(1);
  }
  if (cascade && childElement) childElement->ExposeAsChild(1);
}

void TElement::MakeActive(const std::shared_ptr<TCamera>& camera, const std::shared_ptr<TElement>& parent,
                          int32_t depth) {
  if (!sprite || !destination) return;
  const int32_t wasActive = active;
  // The audio is read before the graphics lock is taken: reading a clip from
  // the content file takes ImageMutex, which comes first in the lock order.
  if (active == 0 && HasAudio(*this) && !audioData) {
    audioData = LoadAudio(audioFile);
    if (!audioData) Log("Audio failed: " + audioFile, 1);
  }
  const MutexLock graphics_lock(GraphicsMutex);
  if (active != 0) {
    if (depth == 0 && childElement) childElement->ExposeAsChild(1);
    if (active == 1 && depth == 0) {
      // The program ends there, unless the link is refused: then the picture
      // comes close as one without a video link does.
      if (HasVideoLink(*this)) OpenURLAndExit(youTubeURL.empty() ? videoFileURL : youTubeURL);
      const float z = std::max(sprite->scale_x, DisplayAspect() * sprite->scale_y);
      if (parentElement) {
        if (parentElement->active == 2) parentElement->MakeActive(camera, nullptr, 0);
        if (parentElement->destination) EntityParent(destination, GetParent(parentElement->destination), 1);
        RotateEntity(destination, 0.0f, 0.0f, 0.0f);
        EntityOrder(sprite, -3);
      }
      PositionEntity(destination, 0.0f, 0.0f, z);
      UpdateStepValues(1);
      changeTime *= 2.0f;
      active = 2;
    } else if (!parentElement) {
      PositionEntity(destination, sprite->scale_x - 1.7f, 0.0f, 2.0f + 0.1f * static_cast<float>(depth));
      UpdateStepValues(1);
      active = 1;
      changeTime = 10000.0f;
    } else {
      ExposeAsChild(1);
      active = 1;
    }
    return;
  }

  ShowEntity(sprite);
  EntityParent(sprite, nullptr, 1);
  if (audioData) PlayMusic(audioData);
  parentElement = parent;
  if (parent && parent->sprite) {
    EntityParent(sprite, parent->sprite, 0);
    PositionEntity(sprite, 0.0f, 0.0f, 0.01f);
    RotateEntity(sprite, 0.0f, 0.0f, 0.0f);
    EntityFX(sprite, 1);
    EntityParent(destination, parent->sprite, 0);
    RotateEntity(destination, 0.0f, 0.0f, 0.0f);
    ExposeAsChild(0);
    EntityOrder(sprite, -1);
  } else {
    EntityParent(destination, camera, 1);
    PositionEntity(destination, sprite->scale_x - 1.7f, 0.0f, 2.0f);
    RotateEntity(destination, 0.0f, 0.0f, 0.0f);
    UpdateStepValues(1);
    EntityOrder(sprite, -2);
  }
  active = 1;
  EntityPickMode(sprite, 3, 1);
  if (childElement) childElement->MakeActive(camera, shared_from_this(), 1);
  if (wasActive == 0) StartQualityThread(shared_from_this());
}

void TElement::MakeInactive(const std::shared_ptr<TElement>& caller) {
  if (parentElement && !caller) {
    // Deactivating a sub-picture deactivates the stack from its parent down.
    parentElement->MakeInactive(nullptr);
    return;
  }
  const int32_t wasActive = active;
  active = 0;
  changeTime = 0.0f;
  // The clip plays on while the channel holds it, until another replaces it;
  // the picture going back lets go of it.
  audioData = nullptr;
  {
    const MutexLock graphics_lock(GraphicsMutex);
    if (sprite) EntityOrder(sprite, 0);
    if (parentElement && sprite && destination && parentElement->sprite) {
      EntityParent(destination, parentElement->sprite, 1);
      targetScale = ChildScale(*this, *parentElement);
      alphaChange = -0.02f;
      EntityPickMode(sprite, 0, 1);
      PositionEntity(destination, 0.0f, 0.0f, 0.01f);
      RotateEntity(destination, 0.0f, 0.0f, 0.0f);
      UpdateStepValues(1);
    }
  }
  if (childElement && childElement->active) childElement->MakeInactive(shared_from_this());
  if (wasActive != active) StartQualityThread(shared_from_this());
}
