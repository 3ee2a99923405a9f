// Stand-ins for the player modules that have not landed yet. Each does the
// least that keeps the program honest; a module removes its entries here when
// it arrives.
#include "player/pending_parts.h"

#include "platform/file_system.h"
#include "player/log.h"
#include "player/program.h"
#include "player/shared_state.h"

// No content file can be read until the content-file reader lands.
std::shared_ptr<TWrapperHeader> LoadWrapper(const std::string&) { return nullptr; }

int Start3D(int, int, int, int, int, const std::string&, int) { return 1; }
void End3D() {}
void BuildOSD(int) {}
void SwitchToolSetToNextSet() {}
int RunLoop() { return 0; }
void InstallKeyEventHook() {}
void RemoveKeyEventHook() {}
void FreeWheels() {}
void DesktopMode(int& width, int& height, int& hertz) {
  width = 1024;
  height = 768;
  hertz = 60;
}
int ShowInfoBox(const std::shared_ptr<TWrapperHeader>&) { return 0; }
int ShowDetailsBox(const std::shared_ptr<TElement>&) { return 0; }
bool AppTerminateRequested() { return false; }
void InitPlayerModules() {}
