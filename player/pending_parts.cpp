// Stand-ins for the player modules that have not landed yet. Each does the
// least that keeps the program honest; a module removes its entries here when
// it arrives.
#include "player/pending_parts.h"

#include "platform/file_system.h"
#include "player/log.h"
#include "player/program.h"
#include "player/settings.h"
#include "player/shared_state.h"

std::shared_ptr<TSettings> Settings;

std::shared_ptr<TSettings> TSettings::LoadSettings() {
  auto settings = std::make_shared<TSettings>();
  if (settings->Refresh() == 0) {
    settings->firstRun = 1;
    Log("Using default settings", 8);
  }
  return settings;
}
int32_t TSettings::Refresh() { return 0; }
int32_t TSettings::Save() { return 0; }
void ApplySettings() {}

std::string LaunchFile() {
  static bool used = false;
  if (!used) {
    used = true;
    const std::string argument = ProgramArgument(1);
    if (FileType(argument) == FileKind::kFile) return argument;
  }
  return "";
}

void AssociateFileType(const std::string&, const std::string&, const std::string&) {}

int Start3D(int, int, int, int, int, const std::string&, int) { return 1; }
void End3D() {}
void BuildOSD(int) {}
void SwitchToolSetToNextSet() {}
int RunLoop() { return 0; }
void InstallKeyEventHook() {}
void RemoveKeyEventHook() {}
void FreeWheels() {}
int ShowInfoBox(const std::shared_ptr<TWrapperHeader>&) { return 0; }
int ShowDetailsBox(const std::shared_ptr<TElement>&) { return 0; }
bool AppTerminateRequested() { return false; }
void InitPlayerModules() {}
