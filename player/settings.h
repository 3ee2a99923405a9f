// The persisted user choices (display mode, texture level, video memory budget,
// auto-activation time) and the settings file "Config.cfg".
#pragma once

#include <cstdint>
#include <memory>

class TSettings {
 public:
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t screenRefresh = 0;
  int32_t textureLevel = 3;
  uint32_t targetVRAM = 134217728;
  int32_t firstRun = 0;
  int32_t autoSpriteTime = 5000;

  static std::shared_ptr<TSettings> LoadSettings();
  int32_t Refresh();
  int32_t Save();
};

// The settings the main body loaded.
extern std::shared_ptr<TSettings> Settings;

// Turns Settings into the budget globals.
void ApplySettings();
