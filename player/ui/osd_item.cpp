// On-screen items: creation from a picture or pixmap, fading, picking, and
// BuildOSD, which lays out the player's whole on-screen vocabulary and both
// HUD wheels at the start of a play cycle.
#include "player/ui/osd_item.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/app/video_budget.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/pictures/picture_loading.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/hud_wheel.h"

TList<TOSDITem> OSDList;
std::shared_ptr<TPivot> OSDRoot;

namespace {

constexpr float kItemScale = 0.075f;
constexpr int32_t kItemOrder = -5;
constexpr int32_t kHighlightOrder = -4;
constexpr int32_t kOSDLevel = 2;
// Colour with mipmaps: what BuildOSD's texture filter gives the textures it makes.
constexpr int32_t kItemTextureFlags = 9;
// The side a set's own icon is shown at.
constexpr int32_t kSetIconSide = 128;
constexpr int32_t kFirstSetIconId = 20000;
constexpr float kMargin = 0.01f;
constexpr int32_t kWheelPoolSize = 10;

// The sets-wheel icons with their sets, in the order of their ids.
struct SetIcon {
  std::shared_ptr<TOSDITem> item;
  std::weak_ptr<TImageSet> set;
};
std::vector<SetIcon> set_icons;

// The entry of the icon with this id, or Null.
const SetIcon* SetIconEntry(int32_t id) {
  const auto at = std::lower_bound(set_icons.begin(), set_icons.end(), id,
                                   [](const SetIcon& icon, int32_t wanted) { return icon.item->id < wanted; });
  return at != set_icons.end() && at->item->id == id ? &*at : nullptr;
}

// Only what can be seen can be clicked: a faint or new (invisible) item lets
// the click through, so no unseen button ends the show.
void SetPickable(const TOSDITem& item) {
  EntityPickMode(item.sprite, item.clickable && item.alpha >= 0.25f ? 3 : 0, 1);
}

}  // namespace

int32_t TOSDITem::Init(const std::string& url, int32_t new_id, int32_t level) {
  return InitPixmap(LoadElementPixmap(url, level, 0), new_id);
}

int32_t TOSDITem::InitPixmap(const std::shared_ptr<TPixmap>& pixmap, int32_t new_id) {
  if (!pixmap) return 0;
  sprite = MakeSprite(pixmap, OSDRoot, 0);
  if (!sprite) return 0;
  ChargeFixedTexture(LastTextureBytes);
  drawnArea = DrawnArea(*pixmap);
  Setup(new_id);
  return 1;
}

int32_t TOSDITem::InitRimPicture(const IconPicture& picture, int32_t side, int32_t width, int32_t height,
                                 int32_t new_id, const std::string& name) {
  if (!picture) return 0;
  rimPicture = picture;
  rimSide = side;
  rimWidth = width;
  rimHeight = height;
  rimName = name;
  id = new_id;
  return 1;
}

void TOSDITem::PutOnRim() {
  if (!OnlyOnRim()) {
    if (sprite) ShowEntity(sprite);
    return;
  }
  if (sprite) return;
  sprite = MakeBlankSprite(OSDRoot, rimWidth, rimHeight);
  Setup(id);
  if (!rimName.empty()) NameEntity(sprite, rimName);
  const auto decoded = rimPicture.Pixmap();
  const auto picture = decoded && rimSide > 0 ? decoded->Resized(rimSide, rimSide) : decoded;
  if (picture) rimTexture = TextureFromPixmap(picture, kItemTextureFlags);
  if (!rimTexture) {
    HideEntity(sprite);
    return;
  }
  // As for every sprite's texture: no copy of the picture stays with it.
  rimTexture->pixmap = nullptr;
  PaintSpriteTexture(sprite, rimTexture);
  // Off the rim an icon is hidden, so only a rim icon needs its drawn area.
  drawnArea = DrawnArea(*picture);
  rimTextureBytes = int64_t{4} * picture->Width() * picture->Height();
  ChargeFixedTexture(rimTextureBytes);
}

void TOSDITem::TakeOffRim() {
  if (!sprite) return;
  if (!OnlyOnRim()) {
    EntityParent(sprite, nullptr, 1);
    HideEntity(sprite);
    return;
  }
  if (rimTexture) {
    PaintSpriteTexture(sprite, nullptr);
    rimTexture->FreeTexture();
    rimTexture = nullptr;
    ReleaseFixedTexture(rimTextureBytes);
    rimTextureBytes = 0;
  }
  drawnArea = DrawnArea();
  // What hangs on the icon (the selected set's highlight) outlives its sprite.
  while (CountChildren(sprite) > 0) {
    const auto child = GetChild(sprite, 1);
    EntityParent(child, OSDRoot, 1);
    HideEntity(child);
  }
  FreeEntity(sprite);
  sprite = nullptr;
  OSDList.Remove(shared_from_this());
}

void TOSDITem::Setup(int32_t new_id) {
  id = new_id;
  NameEntity(sprite, "Sprite " + std::to_string(id));
  ScaleSprite(sprite, sprite->scale_x * kItemScale, sprite->scale_y * kItemScale);
  EntityOrder(sprite, kItemOrder);
  EntityAlpha(sprite, alpha);
  ShowEntity(sprite);
  SetPickable(*this);
  ResetHitBox();
  EntityFX(sprite, 1);
  OSDList.AddLast(shared_from_this());
}

void TOSDITem::ResetHitBox() {
  const float sx = sprite->scale_x;
  const float sy = sprite->scale_y;
  EntityBox(sprite, -sx, -sy, -0.01f, 2.0f * sx, 2.0f * sy, 0.01f);
}

void TOSDITem::Hide() {
  alpha = 0.0f;
  alphaChange = 0.0f;
  EntityAlpha(sprite, 0.0f);
}

void TOSDITem::Update(float step) {
  if (alphaChange == 0.0f) return;
  alpha += step * alphaChange;
  if (alpha <= 0.0f && alphaChange <= 0.0f) {
    alpha = 0.0f;
    alphaChange = 0.0f;
  } else if (alpha >= 0.99f && alphaChange >= 0.0f) {
    alpha = 0.99f;
    alphaChange = 0.0f;
  }
  EntityAlpha(sprite, alpha);
  SetPickable(*this);
}

void TOSDITem::MakeUnclickable() {
  clickable = false;
  SetPickable(*this);
}

void TOSDITem::Free() {
  if (OnlyOnRim()) TakeOffRim();
  if (sprite) FreeEntity(sprite);
  id = 0;
  OSDList.Remove(shared_from_this());
}

std::shared_ptr<TOSDITem> NewOSDItem(const std::string& url, int32_t id, int32_t level) {
  auto item = std::make_shared<TOSDITem>();
  return item->Init(url, id, level) ? item : nullptr;
}

std::shared_ptr<TOSDITem> NewOSDItemFromPixmap(const std::shared_ptr<TPixmap>& pixmap, int32_t id) {
  auto item = std::make_shared<TOSDITem>();
  return item->InitPixmap(pixmap, id) ? item : nullptr;
}

std::shared_ptr<TOSDITem> NewOSDRimItem(const IconPicture& picture, int32_t side, int32_t width, int32_t height,
                                        int32_t id, const std::string& name) {
  auto item = std::make_shared<TOSDITem>();
  return item->InitRimPicture(picture, side, width, height, id, name) ? item : nullptr;
}

void InitOSD() {
  OSDRoot = CreatePivot(OverlayCamera);
  MoveEntity(OSDRoot, 0.0f, 0.0f, 1.0f);
}

void KillOSD() {
  while (!OSDList.IsEmpty()) {
    const auto first = OSDList.First();
    if (first) {
      first->Free();
    } else {
      OSDList.RemoveFirst();
    }
  }
  if (OSDRoot) FreeEntity(OSDRoot);
  OSDRoot = nullptr;
  set_icons.clear();
}

std::shared_ptr<TImageSet> SetOfIcon(int32_t id) {
  const SetIcon* icon = SetIconEntry(id);
  return icon ? icon->set.lock() : nullptr;
}

std::shared_ptr<TOSDITem> IconOfSet(const std::shared_ptr<TImageSet>& set) {
  if (!set) return nullptr;
  for (const auto& icon : set_icons) {
    if (icon.set.lock() == set) return icon.item;
  }
  return nullptr;
}

bool IsSetIcon(int32_t id) {
  return SetIconEntry(id) != nullptr;
}

std::shared_ptr<TOSDITem> GetOSDItem(int32_t id) {
  for (const auto& item : OSDList) {
    if (item && item->id == id) return item;
  }
  return nullptr;
}

// By the pixels drawn, not by the pick box: the box is the whole quad, with the
// transparent margin round a button's disc, and its depth seen from the side
// makes it reach beyond the quad near the display's edges. The items are drawn
// over the wheels, so a wheel never hides one.
std::shared_ptr<TOSDITem> PickOSDItem(int32_t x, int32_t y) {
  if (!OverlayCamera) return nullptr;
  std::shared_ptr<TOSDITem> picked;
  float nearest = 0.0f;
  for (const auto& item : OSDList) {
    if (!item || !item->sprite || item->sprite->pick_mode == 0 || item->sprite->Hidden() != 0) continue;
    float depth = 0.0f;
    if (!item->drawnArea.Covers(*item->sprite, OverlayCamera, x, y, depth)) continue;
    // At equal depth the later item wins, as with the engine's picking.
    if (picked && depth > nearest) continue;
    picked = item;
    nearest = depth;
  }
  return picked;
}

void UpdateOSD(float step) {
  // An item's update never changes the list, but a copy keeps the walk safe anyway.
  for (const auto& item : OSDList.ToArray()) {
    if (item) item->Update(step);
  }
}

void ResetOSDAlphas() {
  for (const auto& item : OSDList) {
    if (!item) continue;
    item->alpha = 0.0f;
    item->alphaChange = 0.0f;
  }
  for (const auto& item : OSDList) {
    if (item) item->Update(1.0f);
  }
}

namespace {

struct ItemRow {
  int32_t id;
  const char* picture;
  float scale;  // 0: keep the default scale
  float roll;   // sprite roll in degrees
};

// Display height over width: the item plane spans y from -h to +h.
float ItemPlaneHalfHeight() {
  if (graphics_width <= 0) return 0.0f;
  return static_cast<float>(graphics_height) / static_cast<float>(graphics_width);
}

std::shared_ptr<TOSDITem> MakeButton(const ItemRow& row, float x, float y) {
  auto item = NewOSDItem(row.picture, row.id, kOSDLevel);
  if (!item) return nullptr;
  if (row.scale > 0.0f) {
    ScaleSprite(item->sprite, row.scale, row.scale);
    item->ResetHitBox();
    PositionEntity(item->sprite, x, y, 0.0f);
  }
  if (row.roll != 0.0f) RotateSprite(item->sprite, row.roll);
  return item;
}

void BuildButtons(bool several_sets) {
  const float h = ItemPlaneHalfHeight();
  const float m = kMargin;

  // Item 500 sets the row the play controls share.
  float x0 = 0.0f;
  float y0 = 0.0f;
  const ItemRow play{500, "incbin::Bin/OSDPlay.png", 0.0375f, 0.0f};
  if (const auto item = MakeButton(play, 0.0f, -h + play.scale + m)) {
    x0 = item->sprite->scale_x;
    y0 = EntityY(item->sprite);
  }
  const float speed_x = 2.0f * (x0 + 2.0f * m);
  const float set_x = 4.0f * (x0 + 2.0f * m);

  if (const auto item = MakeButton({501, "incbin::Bin/OSDPause.png", 0.0375f, 0.0f}, 0.0f, y0)) {
    HideEntity(item->sprite);
  }
  MakeButton({600, "incbin::Bin/FFRWSpeed.png", 0.0375f, 0.0f}, speed_x, y0);
  MakeButton({601, "incbin::Bin/FFRWSpeed.png", 0.0375f, 180.0f}, -speed_x, y0);
  if (several_sets) {
    MakeButton({101, "incbin::Bin/FFRW.png", 0.02625f, 180.0f}, -set_x, y0);
    MakeButton({100, "incbin::Bin/FFRW.png", 0.02625f, 0.0f}, set_x, y0);
    if (const auto bar = MakeButton({400, "incbin::Bin/BarBox.png", 0.0f, 0.0f}, 0.0f, 0.0f)) {
      PositionEntity(bar->sprite, 0.0f, h, 0.0f);
      // It lies over the top corners' buttons while much view time is left.
      bar->MakeUnclickable();
    }
  }

  const float s = 0.0375f;
  const float small = 0.01875f;
  MakeButton({350, "incbin::Bin/AAActiveHUD.png", s, 0.0f}, 1.0f - (s + m), h - s - m);
  if (const auto item = MakeButton({351, "incbin::Bin/AAInactiveHUD.png", s, 0.0f}, 1.0f - (s + m), h - s - m)) {
    HideEntity(item->sprite);
  }
  if (const auto item =
          MakeButton({355, "incbin::Bin/DetailsButton.png", small, 0.0f}, 1.0f - (small + m), h - 5.0f * small - m)) {
    HideEntity(item->sprite);
  }
  if (const auto item = MakeButton({450, "incbin::Bin/StopSpeaker.png", s, 0.0f}, 1.0f - 3.0f * (s + m), h - s - m)) {
    HideEntity(item->sprite);
  }
  if (const auto item = MakeButton({451, "incbin::Bin/PlaySpeaker.png", s, 0.0f}, 1.0f - 3.0f * (s + m), h - s - m)) {
    HideEntity(item->sprite);
  }
  MakeButton({325, "incbin::Bin/InfoButton.png", small, 0.0f}, 1.0f - (small + m), -h + small + m);
}

// A label hung on a wheel's anchor so that it turns with the anchor.
void HangWheelLabel(const TCircleHUDElement& wheel, int32_t id, const std::string& picture) {
  const auto label = NewOSDItem(picture, id, kOSDLevel);
  if (!label) return;
  EntityParent(label->sprite, wheel.anchor, 1);
  RotateEntity(label->sprite, 0.0f, 0.0f, 180.0f);
  PositionEntity(label->sprite, 0.0f, -wheel.sprite->scale_y - 2.0f * label->sprite->scale_y, 0.0f);
  SpriteViewMode(label->sprite, 2);
}

void AddToPool(TCircleHUDElement& wheel, const std::shared_ptr<TOSDITem>& item) {
  if (item) wheel.OSDItemPool->AddLast(item);
}

void BuildShapesWheel(int32_t pictureCount) {
  ShapesWheel = std::make_shared<TCircleHUDElement>();
  auto& wheel = *ShapesWheel;
  if (!wheel.Init(0.33f, 90.0f)) return;
  wheel.slideDistance = (wheel.sprite->scale_x + 0.25f) / 2.0f;
  TranslateEntity(wheel.anchor, -1.0f - wheel.sprite->scale_x * 0.33f, 0.0f, 0.0f, 1);

  for (int32_t i = 0; i < kShapeCount; ++i) {
    if (AllowedShapes[i] != 1 || ShapeMinCount[i] > pictureCount) continue;
    auto item = NewOSDItem("incbin::Bin/ShapeButtons/" + std::to_string(i) + ".png", i, kOSDLevel);
    if (!item) item = NewOSDItem("incbin::Bin/ShapeButtons/Unknown.png", i, kOSDLevel);
    AddToPool(wheel, item);
  }
  // A custom shape's button shows its icon at the icon's own size, in a sprite
  // of the aspect on record (as MakeSprite gives it), and is made only on the
  // rim: a show may bring thousands of shapes.
  const int32_t width = LastPictureWidth;
  const int32_t height = LastPictureHeight;
  const bool recorded = width > 0 && height > 0;
  int32_t custom_id = kCustomShapeBase;
  for (const auto& shape : CustomShapes) {
    if (shape && shape->icon) {
      const auto& icon = shape->icon;
      AddToPool(wheel,
                NewOSDRimItem(icon, 0, recorded ? width : icon.Width(), recorded ? height : icon.Height(), custom_id));
    }
    ++custom_id;
  }
  wheel.PreparePool(kWheelPoolSize);
  HangWheelLabel(wheel, 700, "incbin::Bin/ShapesWheelLabel.png");
}

void BuildSetsWheel() {
  set_icons.clear();
  SetsWheel = std::make_shared<TCircleHUDElement>();
  auto& wheel = *SetsWheel;
  if (!wheel.Init(0.33f, -90.0f)) return;
  if (SetList.Count() <= 1) {
    TranslateEntity(wheel.anchor, 2.0f, 0.0f, 0.0f, 1);
    return;
  }
  wheel.slideDistance = (wheel.sprite->scale_x + 0.25f) / 2.0f;
  TranslateEntity(wheel.anchor, 1.0f + wheel.sprite->scale_x * 0.33f, 0.0f, 0.0f, 1);

  // Decoded once: every set without an icon of its own shows it.
  const auto missing = LoadElementPixmap("incbin::Bin/MissingThumbnail.png", kOSDLevel, 0);
  const int32_t missing_width = LastPictureWidth;
  const int32_t missing_height = LastPictureHeight;
  // Past the custom shapes' buttons, however many there are.
  int32_t set_id = std::max<int32_t>(kFirstSetIconId, kCustomShapeBase + CustomShapes.Count());
  for (const auto& set : SetList) {
    if (!set) continue;
    const auto& icon = set->setIconPixmap;
    const auto item = icon ? NewOSDRimItem(icon, kSetIconSide, icon.Width(), icon.Height(), set_id, set->name)
                           : NewOSDRimItem(missing, 0, missing_width, missing_height, set_id, set->name);
    ++set_id;
    if (!item) continue;
    set_icons.push_back({item, set});
    wheel.OSDItemPool->AddLast(item);
    if (!wheel.target) wheel.target = item;
  }
  wheel.PreparePool(kWheelPoolSize);
  HangWheelLabel(wheel, 701, "incbin::Bin/SetsWheelLabel.png");
  if (const auto flash = NewOSDItem("incbin::Bin/Flash.png", 702, kOSDLevel)) {
    flash->MakeUnclickable();  // it lies over the selected set icon
    EntityOrder(flash->sprite, kHighlightOrder);
    EntityColor(flash->sprite, 255.0f, 255.0f, 0.0f);
  }
}

}  // namespace

void BuildOSD(int32_t pictureCount) {
  const MutexLock lock(GraphicsMutex);
  LastPictureWidth = 256;
  LastPictureHeight = 256;
  TextureFilter("", kItemTextureFlags);

  BuildButtons(SetList.Count() > 1);
  BuildShapesWheel(pictureCount);
  BuildSetsWheel();

  const float h = ItemPlaneHalfHeight();
  const float s = 0.045f;
  MakeButton({300, "incbin::Bin/Exit.png", s, 0.0f}, -1.0f + s + kMargin, h - s - kMargin);

  ClearTextureFilters();
}
