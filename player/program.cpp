// Start-up, the play loop and the end of the program.
#include "player/program.h"

#include <atomic>

#include "platform/core/allocation.h"
#include "platform/core/fatal_signals.h"
#include "platform/core/millisecs.h"
#include "platform/core/platform_log.h"
#include "platform/core/program_error.h"
#include "platform/core/random.h"
#include "platform/desktop/file_system.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "player/app/frame_timer.h"
#include "player/app/log.h"
#include "player/app/program_identity.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/desktop/file_association.h"
#include "player/desktop/settings.h"
#include "player/desktop/settings_window.h"
#include "player/play_cycle.h"
#include "player/show/content_file.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/info_boxes.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"

namespace {

constexpr int32_t kActiveTimeout = 3600000;
constexpr int32_t kKioskActiveTimeout = 60000;
constexpr int kStartLogLevel = 10;

}  // namespace

// A failed load shows a message and ends the process with 0, so no cycle goes on without
// ContentHeader. After the run loop, result 1 opens the info box and 2 the details box, and only
// their answers can start another cycle; any other result returns false.
bool PlayCycle(const std::string& path) {
  CopySettingsToGlobals();
  ContentHeader = LoadWrapper(path);
  if (!ContentHeader) {
    ShowMessageBox("Failed to load \"" + path + "\"");
    ExitNow(0);
  }
  StartDisplay();
  if (KIOSK_BUILD) HideMouse();  // End3D shows it again
  InstallKeyEventHook();
  BuildOSD(200);
  // A stored ReturnPoint resumes its set's progress; without one a default TSetProgress is passed.
  StartShow(ReturnPoint ? ReturnPoint->set : TSetProgress{});
  const int result = RunLoop();
  RemoveKeyEventHook();
  // The dragged wheel is forgotten before FreeWheels frees both wheels, and both go before End3D.
  DraggedWheel = nullptr;
  FreeWheels();
  End3D();
  if (result == 1) return ShowInfoBox(ContentHeader) != 0;
  if (result == 2) return ShowDetailsBox(DetailsElement) != 0;
  return false;
}

// Zero counts as unset, so the global keeps its value; for example, a textureLevel of 0 leaves
// TextureLevel as it was.
void CopySettingsToGlobals() {
  if (!Settings) return;
  if (Settings->autoSpriteTime != 0) autoSpriteTime = Settings->autoSpriteTime;
  if (Settings->textureLevel != 0) TextureLevel = Settings->textureLevel;
  if (Settings->targetVRAM != 0) TargetVideoMemory = static_cast<int64_t>(Settings->targetVRAM);
}

void StartDisplay() {
  // The stored mode is used only when width, height and refresh are all non-zero; for example,
  // 1920 x 1080 with refresh 0 falls back to the desktop mode.
  if (Settings && Settings->screenWidth != 0 && Settings->screenHeight != 0 && Settings->screenRefresh != 0) {
    Start3D(Settings->screenWidth, Settings->screenHeight, 32, 1, Settings->screenRefresh, "", 0);
    return;
  }
  int width = 0, height = 0, hertz = 0;
  DesktopMode(width, height, hertz);
  Start3D(width, height, 32, 1, hertz, "", 0);
}

std::string InitialContentPath() {
  return FileType(kTestContentFile) == FileKind::kFile ? kTestContentFile : "";
}

void InitCore() {
  // The static flag makes any later call return at once, so the modules start only once.
  static bool done = false;
  if (done) return;
  done = true;
  InitPlayerModules();
  LastCollectTime = MilliSecs();
}

void StartSession() {
  SeedRnd(SeedFromClock(MilliSecs()));
  OpenLog();
  UpdateFrameDelta();
}

void EndSession() { CloseLog(); }

int MainBody() {
  RegisterEmbeddedFiles();
  SetPlatformLogSink([](const std::string& message, int level) { Log(message, level); });
  InitCore();
  AllowedShapes = kDefaultAllowedShapes;
  SetGraphicsTitle(WindowTitle());
  AssociateFileType("qlw", ProgramPath(), "Vistaloom Wrapper");
  // Kiosk builds take the shorter of the two timeouts.
  activeTimeout = KIOSK_BUILD ? kKioskActiveTimeout : kActiveTimeout;
  ElementCap = 0;
  SetLogLevel(kStartLogLevel);
  StartSession();
  Log(std::string(WindowTitle()) + " " + kBuildId, 1);
  Settings = TSettings::LoadSettings();
  ApplySettings();

  std::string path = InitialContentPath();
  // The path is not cleared after a cycle, so a cycle that returns true replays the same file.
  // Only an empty path asks LaunchFile. An empty answer, a false cycle or a termination request
  // ends the loop.
  while (!AppTerminateRequested()) {
    if (path.empty()) path = LaunchFile();
    if (path.empty()) break;
    if (!PlayCycle(path)) break;
  }
  Settings->Save();
  EndSession();
  return 0;
}

void ProgramEntry(int argc, char** argv) {
  static std::atomic<bool> entered{false};
  // Exchange hands back the previous value, so only the first caller, even among concurrent
  // threads, sees false and goes on.
  if (entered.exchange(true)) return;
  // Before anything large is allocated, so frame times and picture loads do
  // not depend on what the process did before.
  ConfigureAllocation();
  InstallFatalSignalHandlers();
  SetProgramArguments(argc, argv);
  const int result = MainBody();
  ExitNow(result);
}
