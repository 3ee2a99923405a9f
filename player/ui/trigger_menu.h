// Trigger menus: columns of pictures on the HUD that come forward when clicked;
// a picture named in the menu's trigger file switches the show to a set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pivot.h"
#include "platform/core/object_list.h"

class TElement;

class TTriggerLink {
 public:
  std::string imageName;  // entity name of the picture's sprite that triggers
  std::string target;     // name of the set to switch to
};

class TMenu {
 public:
  std::shared_ptr<TElement> element;  // first picture; childElement links the rest
  std::shared_ptr<TPivot> anchor;
  std::shared_ptr<TList<TTriggerLink>> triggerList;

  int32_t init(const std::shared_ptr<TList<TElement>>& elements, const std::shared_ptr<TList<TTriggerLink>>& triggers);
  void MakeActive(const std::shared_ptr<TElement>& item);
  void MakeInactive(int32_t immediate);
  void Update(float step);
  void Free();
};

constexpr float kMenuScale = 5.0f;
constexpr float kMenuMargin = 0.25f;
constexpr float kMenuRowSpacing = 0.25f;
constexpr int32_t kMenuActivationTime = 60000;

extern TList<TMenu> MenuList;
extern std::shared_ptr<TPivot> MenuTargetPivot;
extern std::shared_ptr<TPivot> MenuPivot;

// Menu places relative to the overlay camera: on the screen's left edge, or just
// beyond it.
void MenuShownPosition(float& x, float& y, float& z);
void MenuHiddenPosition(float& x, float& y, float& z);

int32_t LoadMenu(const std::string& folder);
// The pairs of picture name and set name of a trigger file, or Null when it holds none.
std::shared_ptr<TList<TTriggerLink>> LoadTriggerFile(const std::string& path);
void SetupMenus();
void EndMenus();
void UpdateMenus(float step);
std::shared_ptr<TElement> PickMenu(int32_t x, int32_t y);
void DeactivateMenus(int32_t immediate);
int32_t MenusBusy();
void SlideMenusOut(int32_t jump, int32_t deactivate);
void SlideMenusIn(int32_t jump);
