// The persisted user choices (display mode, texture level, video memory budget,
// auto-activation time), the settings file "Config.cfg", and how the choices
// become the video-memory budget globals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
  // Reads the file into the fields; 0 when it is missing, unreadable or
  // shorter than the 28 bytes of a settings file.
  int32_t Refresh();
  // Writes the file through a temporary file and a rename, so a failed save
  // never leaves a cut file behind; 0 when it cannot be written.
  int32_t Save();
};

// The settings the main body loaded.
extern std::shared_ptr<TSettings> Settings;

// The refresh rate the 3D display asks for when it is given none (0), and the
// one the settings window shows for a mode that reports none.
constexpr int32_t kDefaultHertz = 60;

constexpr int32_t kSettingsFileSize = 28;
constexpr int32_t kSettingsVersion = 1;
constexpr int32_t kDefaultTextureLevel = 3;
constexpr int32_t kHighestTextureLevel = 5;
constexpr const char* kSettingsFolderName = "Vistaloom Player";
constexpr const char* kSettingsFileName = "Config.cfg";

// "Config.cfg" in the working folder when a file of that name is there, else
// in "Vistaloom Player" below the per-user application-data folder; when that
// folder is unknown, the working folder again.
std::string ConfigPath();
// Creates the per-user settings folder and its missing parents (mode 0700).
void EnsureSettingsFolder();

// The largest number of pictures a shape may show with this budget and
// desktop: what is left of the target after the desktop's buffers, divided by
// the bytes of one picture at the texture level; never below 1.
int32_t ShapeBudget(int64_t target_video_memory, int32_t texture_level, int32_t desktop_width, int32_t desktop_height);
// Turns Settings into the budget globals for the given desktop size.
void ApplySettingsForDesktop(int32_t desktop_width, int32_t desktop_height);
// Turns Settings into the budget globals for the current desktop.
void ApplySettings();
