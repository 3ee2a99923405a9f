// Trigger menus.
#include "player/trigger_menu.h"

// Nothing in this file adds to MenuList or sets either pivot.
TList<TMenu> MenuList;
std::shared_ptr<TPivot> MenuTargetPivot;
std::shared_ptr<TPivot> MenuPivot;

// Every menu operation in this file does nothing: init, LoadMenu and MenusBusy return 0, and
// LoadTriggerFile and PickMenu return null.
int32_t TMenu::init(const TList<TElement>&, const std::shared_ptr<TList<TTriggerLink>>&) { return 0; }
void TMenu::MakeActive(const std::shared_ptr<TElement>&) {}
void TMenu::MakeInactive(int32_t) {}
void TMenu::Update(float) {}
void TMenu::Free() {}
int32_t LoadMenu(const std::string&) { return 0; }
std::shared_ptr<TList<TTriggerLink>> LoadTriggerFile(const std::string&) { return nullptr; }
void SetupMenus() {}
void EndMenus() {}
void UpdateMenus(float) {}
std::shared_ptr<TElement> PickMenu(int32_t, int32_t) { return nullptr; }
void DeactivateMenus(int32_t) {}
int32_t MenusBusy() { return 0; }
void SlideMenusOut(int32_t, int32_t) {}
void SlideMenusIn(int32_t) {}
