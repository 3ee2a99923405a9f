// TEMPORARY stand-ins for operations other modules own (see stand_ins_show-osd.h):
// they do the least, so the on-screen items build and test before those modules
// land. Delete this file when merging them.
#include "player/stand_ins_show-osd.h"

#include "engine/api.h"
#include "platform/pixmap.h"

std::shared_ptr<TCamera> OverlayCamera;
float HUDDepth = 0.0f;
float DoubleAspect = 0.0f;

thread_local int32_t LastPictureWidth = 0;
thread_local int32_t LastPictureHeight = 0;
thread_local int32_t LastTextureBytes = 0;

// Decodes the picture and remembers its size; no level scaling, no icons.
std::shared_ptr<TPixmap> LoadElementPixmap(const std::string& address, int32_t, int32_t) {
  auto pixmap = LoadPixmap(address);
  if (!pixmap || pixmap->Width() <= 0 || pixmap->Height() <= 0) return nullptr;
  LastPictureWidth = pixmap->Width();
  LastPictureHeight = pixmap->Height();
  return pixmap;
}
// A hidden, untextured sprite with the remembered picture's aspect (longer side 1).
std::shared_ptr<TSprite> MakeSprite(const std::shared_ptr<TPixmap>& pixmap, const std::shared_ptr<TEntity>& parent,
                                    int32_t) {
  if (!pixmap) return nullptr;
  auto sprite = CreateSprite(parent);
  HideEntity(sprite);
  const float w = static_cast<float>(LastPictureWidth > 0 ? LastPictureWidth : pixmap->Width());
  const float h = static_cast<float>(LastPictureHeight > 0 ? LastPictureHeight : pixmap->Height());
  if (w >= h) {
    ScaleSprite(sprite, 1.0f, h / w);
  } else {
    ScaleSprite(sprite, w / h, 1.0f);
  }
  LastTextureBytes = pixmap->Width() * pixmap->Height() * 4;
  return sprite;
}
std::shared_ptr<TSprite> LoadPictureSprite(const std::string& address, const std::shared_ptr<TEntity>& parent,
                                           int32_t level, int32_t overlayType) {
  const auto pixmap = LoadElementPixmap(address, level, overlayType);
  return pixmap ? MakeSprite(pixmap, parent, 0) : nullptr;
}

std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>&, float, float) {
  return nullptr;
}

std::shared_ptr<TImageSet> FindSet(const std::string&) {
  return nullptr;
}
