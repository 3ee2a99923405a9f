// Stand-ins for the player modules that have not landed yet. Each does the
// least that keeps the program honest; a module removes its entries here when
// it arrives.
#include "player/pending_parts.h"

#include "platform/file_system.h"
#include "player/log.h"
#include "player/program.h"
#include "player/shared_state.h"

int Start3D(int, int, int, int, int, const std::string&, int) { return 1; }
void End3D() {}
void SwitchToolSetToNextSet() {}
int RunLoop() { return 0; }
void InstallKeyEventHook() {}
void RemoveKeyEventHook() {}
void FreeWheels() {}
bool AppTerminateRequested() { return false; }
void InitPlayerModules() {}
