// Loading, saving and applying the settings.
#include "player/desktop/settings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/volume.h"
#include "platform/display/display.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"

std::shared_ptr<TSettings> Settings;

namespace {

constexpr int64_t kBytesPerDesktopPixel = 8;
constexpr int64_t kReservedExtraBytes = 655360;
constexpr int32_t kSmallestTextureSide = 64;

std::string SettingsFolder() {
  const std::string app = vol_user_app_dir();
  return app.empty() ? "" : app + "/" + kSettingsFolderName;
}

bool WriteAll(int descriptor, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

void PutInt(std::array<uint8_t, kSettingsFileSize>& bytes, int index, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(index * 4 + i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The temporary file a save writes before it renames it over the settings file.
std::string TemporaryPath(const std::string& path, pid_t pid) {
  return path + "." + std::to_string(pid) + ".tmp";
}

// The process id in a temporary file's name ("Config.cfg.<pid>.tmp"), or 0.
pid_t TemporaryOwner(const std::string& name, const std::string& settings_name) {
  const std::string prefix = settings_name + ".";
  const std::string suffix = ".tmp";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

// A save killed between writing its temporary file and the rename leaves the
// file behind, and nothing else would ever remove it: the next save removes
// those of processes that no longer run.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = ExtractDir(path);
  for (const std::string& name : ReadDirectory(folder.empty() ? "." : folder)) {
    const pid_t owner = TemporaryOwner(name, StripDir(path));
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    unlink((folder.empty() ? name : folder + "/" + name).c_str());
  }
}

}  // namespace

std::string ConfigPath() {
  if (FileType(kSettingsFileName) == FileKind::kFile) return kSettingsFileName;
  const std::string folder = SettingsFolder();
  return folder.empty() ? kSettingsFileName : folder + "/" + kSettingsFileName;
}

void EnsureSettingsFolder() {
  const std::string folder = SettingsFolder();
  if (!folder.empty()) CreateDirectories(folder, 0700);
}

std::shared_ptr<TSettings> TSettings::LoadSettings() {
  auto settings = std::make_shared<TSettings>();
  if (settings->Refresh() == 0) {
    settings->firstRun = 1;
    Log("Using default settings", 8);
  }
  return settings;
}

int32_t TSettings::Refresh() {
  const std::string path = ConfigPath();
  // A cut file is as good as none: read nothing from it rather than die on it.
  if (FileSize(path) < kSettingsFileSize) return 0;
  const std::shared_ptr<TStream> stream = TStream::OpenRead("littleendian::" + path);
  if (!stream) return 0;
  std::array<int32_t, 7> values{};
  for (int32_t& value : values) {
    if (!stream->TryReadInt(value)) return 0;
  }
  stream->Close();
  if (values[0] != kSettingsVersion) return 1;
  screenWidth = values[1];
  screenHeight = values[2];
  screenRefresh = values[3];
  // 0 keeps the built-in level; a level the program has no textures for reads as the default.
  textureLevel = values[4] >= 0 && values[4] <= kHighestTextureLevel ? values[4] : kDefaultTextureLevel;
  targetVRAM = static_cast<uint32_t>(values[5]);
  autoSpriteTime = values[6];
  return 1;
}

int32_t TSettings::Save() {
  EnsureSettingsFolder();
  const std::string path = ConfigPath();
  std::array<uint8_t, kSettingsFileSize> bytes{};
  PutInt(bytes, 0, kSettingsVersion);
  PutInt(bytes, 1, static_cast<uint32_t>(screenWidth));
  PutInt(bytes, 2, static_cast<uint32_t>(screenHeight));
  PutInt(bytes, 3, static_cast<uint32_t>(screenRefresh));
  PutInt(bytes, 4, static_cast<uint32_t>(textureLevel));
  PutInt(bytes, 5, targetVRAM);
  PutInt(bytes, 6, static_cast<uint32_t>(autoSpriteTime));

  RemoveStaleTemporaries(path);
  const std::string temporary = TemporaryPath(path, getpid());
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return 0;
  bool saved = WriteAll(descriptor, bytes.data(), bytes.size());
  saved = fsync(descriptor) == 0 && saved;
  saved = close(descriptor) == 0 && saved;
  if (!saved || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return 0;
  }
  return 1;
}

int32_t ShapeBudget(int64_t target_video_memory, int32_t texture_level, int32_t desktop_width, int32_t desktop_height) {
  const int64_t reserved = int64_t{desktop_width} * desktop_height * kBytesPerDesktopPixel + kReservedExtraBytes;
  const auto available = static_cast<float>(target_video_memory - reserved);
  const int64_t side = int64_t{kSmallestTextureSide} << texture_level;
  const auto picture_bytes = static_cast<float>(side * side * 4);
  const float count = std::floor(available / picture_bytes);
  // A budget smaller than the desktop's buffers leaves room for no picture;
  // still allow one, as a count of 0 or less would make every pool evict everything.
  if (!(count >= 1.0f)) return 1;
  if (count >= 2147483520.0f) return 2147483520;  // the largest float32 below 2^31
  return static_cast<int32_t>(count);
}

void ApplySettingsForDesktop(int32_t desktop_width, int32_t desktop_height) {
  if (!Settings) return;
  InitShapeTable();
  if (Settings->targetVRAM != 0) TargetVideoMemory = static_cast<int64_t>(Settings->targetVRAM);
  if (Settings->textureLevel != 0) TextureLevel = Settings->textureLevel;
  const int32_t shape_max_count = ShapeBudget(TargetVideoMemory, TextureLevel, desktop_width, desktop_height);
  Log("Shape Max Count " + std::to_string(shape_max_count), 1);
  Log("Tex Size " + std::to_string(kSmallestTextureSide << TextureLevel), 1);
  Log("VRAM " + std::to_string(Settings->targetVRAM), 1);
  ElementCap = shape_max_count;
  for (int32_t shape = 0; shape < kShapeCount; ++shape) {
    const auto index = static_cast<size_t>(shape);
    if (AllowedShapes[index] != 0 && ShapeMaxCount[index] > shape_max_count) ShapeMaxCount[index] = shape_max_count;
  }
}

void ApplySettings() {
  int width = 0, height = 0, hertz = 0;
  DesktopMode(width, height, hertz);
  ApplySettingsForDesktop(width, height);
}
