// TEMPORARY stand-ins for operations other modules own (see stand_ins_show-osd.h):
// they do the least, so the on-screen items build and test before those modules
// land. Delete this file when merging them.
#include "player/stand_ins_show-osd.h"

std::shared_ptr<TCamera> OverlayCamera;
float HUDDepth = 0.0f;
float DoubleAspect = 0.0f;

thread_local int32_t LastPictureWidth = 0;
thread_local int32_t LastPictureHeight = 0;
thread_local int32_t LastTextureBytes = 0;

std::shared_ptr<TPixmap> LoadElementPixmap(const std::string&, int32_t, int32_t) {
  return nullptr;
}
std::shared_ptr<TSprite> MakeSprite(const std::shared_ptr<TPixmap>&, const std::shared_ptr<TEntity>&, int32_t) {
  return nullptr;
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
