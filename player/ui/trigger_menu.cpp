// Trigger menus: building a menu from a folder of pictures and its trigger file,
// bringing a clicked picture forward and switching to the set it names, and
// sliding the column of menus on and off the screen.
#include "player/ui/trigger_menu.h"

#include <cmath>

#include "engine/api.h"
#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/sparks.h"
#include "player/ui/osd_item.h"

// Menus in load order; LoadMenu uses a menu's index here to place it below the ones loaded before
// it.
TList<TMenu> MenuList;
// The place MenuPivot eases toward; the slide functions move this one, and UpdateMenus moves
// MenuPivot after it.
std::shared_ptr<TPivot> MenuTargetPivot;
// Every menu anchor is a child of this pivot, so moving it slides the whole column at once.
std::shared_ptr<TPivot> MenuPivot;

namespace {

// The shape buttons that fade opposite ways as the menus slide.
void SetItemFade(int32_t id, float change) {
  // An id with no item is ignored, so the slides work even when button 1000 or 1001 is absent.
  if (const auto item = GetOSDItem(id)) item->alphaChange = change;
}

void HideItem(int32_t id) {
  if (const auto item = GetOSDItem(id)) item->Hide();
}

}  // namespace

void MenuShownPosition(float& x, float& y, float& z) {
  // With kMenuScale 5 and kMenuMargin 0.25 this gives x = 1.25 - 5*DoubleAspect, y = 10 - 1.25 =
  // 8.75 and z = 5*HUDDepth.
  x = kMenuMargin * kMenuScale - kMenuScale * DoubleAspect;
  y = kMenuScale * 2.0f - kMenuMargin * kMenuScale;
  z = kMenuScale * HUDDepth;
}

void MenuHiddenPosition(float& x, float& y, float& z) {
  MenuShownPosition(x, y, z);
  // Only x changes: -5*DoubleAspect - 1.25, which is 2.5 units left of the shown x.
  x = -kMenuScale * DoubleAspect - kMenuMargin * kMenuScale;
}

int32_t TMenu::init(const std::shared_ptr<TList<TElement>>& elements,
                    const std::shared_ptr<TList<TTriggerLink>>& triggers) {
  // Returns 0 for a null or empty list, or when the first picture has no sprite or destination.
  if (!elements || elements->IsEmpty()) return 0;
  anchor = CreatePivot(MenuPivot);

  const auto pictures = elements->ToArray();
  // Walking backwards links each picture to the one after it through childElement; for pictures A,
  // B, C it ends with A->B->C and element = A.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    if (!*it) continue;
    (*it)->childElement = element;
    element = *it;
  }
  if (!element || !element->sprite || !element->destination) return 0;

  // Only the first picture is shown and parented to the anchor at its origin; the rest hang off it
  // through childElement.
  ShowEntity(element->sprite);
  for (const auto& part : {std::shared_ptr<TEntity>(element->sprite), std::shared_ptr<TEntity>(element->destination)}) {
    EntityParent(part, anchor, 1);
    PositionEntity(part, 0.0f, 0.0f, 0.0f);
    RotateEntity(part, 0.0f, 0.0f, 0.0f);
  }

  triggerList = triggers;
  if (triggerList) {
    // Each target is handed to AddSetFromFile at load time, before MakeActive looks it up with
    // FindSet.
    for (const auto& trigger : *triggerList) {
      if (trigger) AddSetFromFile(trigger->target);
    }
  }
  // Starts inactive with immediate 1, so the first picture is settled before the first frame.
  MakeInactive(1);
  return 1;
}

void TMenu::MakeActive(const std::shared_ptr<TElement>& item) {
  // A null item brings the first picture forward, and then no trigger is checked.
  const auto picture = item ? item : element;
  picture->MakeActive(OverlayCamera, nullptr, 0);
  EntityOrder(element->sprite, 0);
  // kMenuActivationTime is 60000.
  element->changeTime = static_cast<float>(kMenuActivationTime);

  if (!item || !triggerList) return;
  const std::string picked_name = EntityName(item->sprite);
  for (const auto& trigger : *triggerList) {
    // Only the first trigger whose imageName matches the sprite's entity name is acted on; later
    // duplicates are never reached.
    if (!trigger || trigger->imageName != picked_name) continue;
    const auto set = FindSet(trigger->target);
    if (!set) {
      Log("Menu item " + trigger->imageName + " FAILED to switch to " + trigger->target, 1);
      return;
    }
    Log("Menu item " + trigger->imageName + " triggered switch to " + trigger->target, 1);
    // With the target's images already loaded the menus ease out; otherwise they jump off at once,
    // the sparks are freed and items 1000 and 1001 are hidden.
    if (set->imagesLoaded) {
      SlideMenusOut(0, 1);
    } else {
      SlideMenusOut(1, 1);
      FreeAllSparks();
      HideItem(1000);
      HideItem(1001);
    }
    // Picking the current set does not reload it; it only restarts its timer, and only when
    // viewDuration is not 0.
    if (set != CurrentSet) {
      set->LoadSet();
    } else if (set->viewDuration != 0) {
      set->timeLeft = set->viewDuration;
    }
    return;
  }
}

void TMenu::MakeInactive(int32_t immediate) {
  element->MakeInactive(nullptr);
  // Order -1 puts the resting picture's sprite behind the one MakeActive set to order 0.
  EntityOrder(element->sprite, -1);
  EntityParent(element->destination, anchor, 1);
  PositionEntity(element->destination, 0.0f, 0.0f, 0.0f);
  RotateEntity(element->destination, 0.0f, 0.0f, 0.0f);
  element->UpdateStepValues(1);
  // With immediate 0 the picture is left for later TMenu::Update calls to move.
  if (immediate) element->Update(1.0f, 1);
}

void TMenu::Update(float step) {
  // A return of 1 from the picture's Update drops the menu back with MakeInactive(0).
  if (element && element->Update(step, 0) == 1) MakeInactive(0);
}

void TMenu::Free() {
  if (element) element->Free(1);
  // Both pointers are nulled, so a second Free does nothing.
  element = nullptr;
  if (anchor) FreeEntity(anchor);
  anchor = nullptr;
}

std::shared_ptr<TList<TTriggerLink>> LoadTriggerFile(const std::string& path) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return nullptr;
  auto links = std::make_shared<TList<TTriggerLink>>();
  // Lines are read in pairs, picture name then set name; a pair with either line empty is dropped
  // whole.
  while (!stream->Eof()) {
    const std::string name = stream->ReadLine();
    const std::string target = stream->ReadLine();
    if (name.empty() || target.empty()) continue;
    auto link = std::make_shared<TTriggerLink>();
    link->imageName = name;
    link->target = target;
    links->AddLast(link);
  }
  return links->IsEmpty() ? nullptr : links;
}

int32_t LoadMenu(const std::string& folder) {
  Log("Loading Menu " + folder, 1);
  // A folder without Triggers.pbt still yields a menu, with a null triggerList.
  const auto triggers = LoadTriggerFile(folder + "/Triggers.pbt");
  const auto elements = CreateElementsFromFolder(folder, 0, nullptr, -1);
  auto menu = std::make_shared<TMenu>();
  if (!menu->init(elements, triggers)) {
    Log("Failed to load menu " + folder, 1);
    return 0;
  }
  // Count is taken before AddLast, so rows are 0, 1, 2…; with spacing 0.25 plus 2 they sit at y 0,
  // -2.25, -4.5.
  const float row = static_cast<float>(MenuList.Count());
  PositionEntity(menu->anchor, 0.0f, -(kMenuRowSpacing + 2.0f) * row, 0.0f);
  MenuList.AddLast(menu);
  return 0;
}

void SetupMenus() {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  MenuShownPosition(x, y, z);
  // Both pivots start at the shown place, so nothing eases at first; this must come before
  // LoadMenu, whose init parents anchors to MenuPivot.
  MenuTargetPivot = CreatePivot(OverlayCamera);
  MenuPivot = CreatePivot(OverlayCamera);
  PositionEntity(MenuTargetPivot, x, y, z);
  PositionEntity(MenuPivot, x, y, z);
}

void EndMenus() {
  for (const auto& menu : MenuList.ToArray()) {
    if (menu) menu->Free();
  }
  MenuList.Clear();
  if (MenuTargetPivot) FreeEntity(MenuTargetPivot);
  if (MenuPivot) FreeEntity(MenuPivot);
  MenuTargetPivot = nullptr;
  MenuPivot = nullptr;
}

void UpdateMenus(float step) {
  for (const auto& menu : MenuList.ToArray()) {
    if (menu) menu->Update(step);
  }
  if (!MenuPivot || !MenuTargetPivot) return;
  // Once within 0.01 units the pivot is left where it is.
  if (EntityDistance(MenuPivot, MenuTargetPivot) <= 0.01f) return;
  const float x = EntityX(MenuPivot);
  const float y = EntityY(MenuPivot);
  const float z = EntityZ(MenuPivot);
  // Each call covers 10% of the remaining gap per unit of step: a gap of 10 with step 1 moves 1,
  // leaving 9.
  const float rate = 0.1f * step;
  PositionEntity(MenuPivot, x + (EntityX(MenuTargetPivot) - x) * rate, y + (EntityY(MenuTargetPivot) - y) * rate,
                 z + (EntityZ(MenuTargetPivot) - z) * rate);
}

std::shared_ptr<TElement> PickMenu(int32_t x, int32_t y) {
  const auto picked = OverlayCamera ? CameraPick(OverlayCamera, static_cast<float>(x), static_cast<float>(y)) : nullptr;
  // A pick that hits nothing deactivates every menu and returns null.
  if (!picked) {
    DeactivateMenus(0);
    return nullptr;
  }
  for (const auto& menu : MenuList.ToArray()) {
    if (!menu || !menu->element) continue;
    const auto picture = menu->element->StackContainsObject(picked);
    if (!picture) continue;
    // Picking a resting picture first returns every other menu to rest; picking one already active
    // does not.
    if (!picture->active) DeactivateMenus(0);
    menu->MakeActive(picture);
    return picture;
  }
  return nullptr;
}

void DeactivateMenus(int32_t immediate) {
  for (const auto& menu : MenuList.ToArray()) {
    if (menu && menu->element && menu->element->active) menu->MakeInactive(immediate);
  }
}

int32_t MenusBusy() {
  for (const auto& menu : MenuList) {
    if (!menu || !menu->element) continue;
    // Busy while any first picture is active or still travelling to its destination.
    if (menu->element->active || !menu->element->AtDestination()) return 1;
  }
  return 0;
}

void SlideMenusOut(int32_t jump, int32_t deactivate) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  MenuHiddenPosition(x, y, z);
  if (MenuTargetPivot) PositionEntity(MenuTargetPivot, x, y, z);
  // jump moves the current pivot too, so the column gets there without easing.
  if (jump && MenuPivot) PositionEntity(MenuPivot, x, y, z);
  if (deactivate) DeactivateMenus(jump);
  // Item 1000 fades out and 1001 fades in as the menus leave; SlideMenusIn reverses this.
  SetItemFade(1000, -0.05f);
  SetItemFade(1001, 0.05f);
}

void SlideMenusIn(int32_t jump) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  MenuShownPosition(x, y, z);
  if (MenuTargetPivot) PositionEntity(MenuTargetPivot, x, y, z);
  if (jump && MenuPivot) PositionEntity(MenuPivot, x, y, z);
  SetItemFade(1000, 0.05f);
  SetItemFade(1001, -0.05f);
}
