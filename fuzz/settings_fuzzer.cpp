// Fuzz target: a settings file read from the working folder and turned into
// the video-memory budget, as at start-up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "player/content/shape_table.h"
#include "player/desktop/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  // The working folder's "Config.cfg" comes first, so the per-user one is never touched.
  if (chdir(FuzzFolder().c_str()) != 0) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFuzzFile(kSettingsFileName, data, size);
  Settings = TSettings::LoadSettings();
  ApplySettingsForDesktop(1920, 1080);
  ResetShapeTable();
  return 0;
}
