// TEMPORARY: declarations of operations other modules of the player own (picture
// loading, scene cameras, picking, sets) that the on-screen items, wheels, sparks
// and menus call. When those modules land, this header includes theirs instead
// and stand_ins_show-osd.cpp is deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/sprite.h"

class TPixmap;
class TImageSet;

// Scene cameras and display ratios.
extern std::shared_ptr<TCamera> OverlayCamera;
extern float HUDDepth;
extern float DoubleAspect;

// Picture loading and sprite building.
extern thread_local int32_t LastPictureWidth;
extern thread_local int32_t LastPictureHeight;
extern thread_local int32_t LastTextureBytes;
std::shared_ptr<TPixmap> LoadElementPixmap(const std::string& address, int32_t level, int32_t overlayType);
std::shared_ptr<TSprite> MakeSprite(const std::shared_ptr<TPixmap>& pixmap, const std::shared_ptr<TEntity>& parent,
                                    int32_t flags);
std::shared_ptr<TSprite> LoadPictureSprite(const std::string& address, const std::shared_ptr<TEntity>& parent,
                                           int32_t level, int32_t overlayType);

// Picking through a camera at a screen point.
std::shared_ptr<TEntity> CameraPick(const std::shared_ptr<TCamera>& camera, float x, float y);

// Sets.
std::shared_ptr<TImageSet> FindSet(const std::string& name);
