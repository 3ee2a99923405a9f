// On-screen items: the player's buttons and indicators, flat sprites one unit in
// front of the overlay camera, each with an action id, a fading alpha and a pick
// box. BuildOSD creates all of them and both HUD wheels for a play cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pivot.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "platform/core/object_list.h"
#include "player/content/icon_picture.h"
#include "player/ui/drawn_area.h"

class TPixmap;
class TImageSet;

class TOSDITem : public std::enable_shared_from_this<TOSDITem> {
 public:
  std::shared_ptr<TSprite> sprite;
  int32_t id = 0;
  float alpha = 0.0f;        // present alpha, 0 to 0.99
  float alphaChange = 0.0f;  // fade step per frame step; 0 when no fade runs
  // False for an indicator that a click passes through (the set icon's
  // highlight, the view-time bar).
  bool clickable = true;
  // A set icon or a custom shape's button exists as a sprite with a texture
  // only while it is on its wheel's rim, so a show of many sets or shapes
  // costs no more than the rims show: the icon it is made from then (none for
  // an item that keeps the sprite it was made with), resized to rimSide x
  // rimSide unless that is 0, in a sprite of rimWidth x rimHeight's aspect
  // named rimName, and the texture and its bytes while it is there.
  IconPicture rimPicture;
  int32_t rimSide = 0;
  int32_t rimWidth = 0;
  int32_t rimHeight = 0;
  std::string rimName;
  std::shared_ptr<TTexture> rimTexture;
  int64_t rimTextureBytes = 0;
  // The part of the sprite's picture that is drawn: only there does a click reach the item.
  DrawnArea drawnArea;

  // Loads the picture at the given texture level and makes the item from it.
  int32_t Init(const std::string& url, int32_t id, int32_t level);
  // 1 when the item was created and listed, 0 when no sprite could be made.
  int32_t InitPixmap(const std::shared_ptr<TPixmap>& pixmap, int32_t id);
  // Makes an item that shows picture (a width x height picture's aspect,
  // resized to side x side unless side is 0) only while it is on a wheel's
  // rim, named name there; 1, or 0 without a picture. It has no sprite and is
  // not listed until it comes onto the rim.
  int32_t InitRimPicture(const IconPicture& picture, int32_t side, int32_t width, int32_t height, int32_t id,
                         const std::string& name = "");
  // Coming onto a wheel's rim, a rim item makes and lists its sprite, with the
  // fade the item has then, makes its texture and counts it in the budget (an
  // icon that turns out damaged leaves its place on the rim empty: the item
  // hides); leaving it, it gives the bytes back and frees its texture and its
  // sprite, letting go of what hangs on it (hidden). Other items keep their
  // sprite and texture: they are shown on the rim, hidden and detached off it.
  void PutOnRim();
  void TakeOffRim();
  // True for an item whose sprite exists only while it is on a wheel's rim.
  bool OnlyOnRim() const { return static_cast<bool>(rimPicture); }
  // Fits the pick box to the sprite's present scale.
  void ResetHitBox();
  void Hide();
  // Advances the fade by step; a faint item (alpha below 0.25) is not pickable.
  void Update(float step);
  // Never pickable from now on, whatever its alpha.
  void MakeUnclickable();
  // Frees the sprite, clears the id and leaves OSDList.
  void Free();

 private:
  // Names, scales, orders and lists the item made on its sprite.
  void Setup(int32_t id);
};

extern TList<TOSDITem> OSDList;
extern std::shared_ptr<TPivot> OSDRoot;

std::shared_ptr<TOSDITem> NewOSDItem(const std::string& url, int32_t id, int32_t level);
std::shared_ptr<TOSDITem> NewOSDItemFromPixmap(const std::shared_ptr<TPixmap>& pixmap, int32_t id);
// An item that is textured only on a wheel's rim (see InitRimPicture), or Null
// without a picture.
std::shared_ptr<TOSDITem> NewOSDRimItem(const IconPicture& picture, int32_t side, int32_t width, int32_t height,
                                        int32_t id, const std::string& name = "");
void InitOSD();
void KillOSD();
std::shared_ptr<TOSDITem> GetOSDItem(int32_t id);
// The clickable item drawn at the pixel (x, y) through the overlay camera, the
// nearest when several are; Null when the pixel shows none.
std::shared_ptr<TOSDITem> PickOSDItem(int32_t x, int32_t y);
void UpdateOSD(float step);
void ResetOSDAlphas();
// Creates every item and both wheels; a shape gets a button only when its
// fewest pictures are at most pictureCount.
void BuildOSD(int32_t pictureCount);
// The set a sets-wheel icon stands for (Null when it is gone), and the icon of a
// set (Null when it has none), whether on the rim or waiting. Icons keep their
// set when sets leave the list. IsSetIcon tells a set icon's id from every other
// item's: with more than 19,000 custom shapes their buttons' ids (1000 and up)
// would reach 20000, so set icons then start past the last of them.
std::shared_ptr<TImageSet> SetOfIcon(int32_t id);
std::shared_ptr<TOSDITem> IconOfSet(const std::shared_ptr<TImageSet>& set);
bool IsSetIcon(int32_t id);
