// The program's title by build and its command line.
#include "player/app/program_identity.h"

#include <vector>

#include "player/app/shared_state.h"

namespace {

// Built on first use, so no other file's static start order matters.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

const char* WindowTitle() {
  return KIOSK_BUILD ? kKioskWindowTitle : kWindowTitle;
}

int ProgramArgumentCount() {
  return static_cast<int>(Arguments().size());
}

// Out-of-range indices give an empty string; with argc 2, index 2 returns "".
std::string ProgramArgument(int index) {
  if (index < 0 || index >= ProgramArgumentCount()) return "";
  return Arguments()[static_cast<size_t>(index)];
}

// Copies argc strings; a second call replaces the list.
void SetProgramArguments(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
}
