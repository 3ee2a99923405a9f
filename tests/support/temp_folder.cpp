// Temporary folders and scoped environment for tests.
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
// The four variables ScopedUserFolders saves, points below its folder and restores, in the same
// order as the home, config, data and cache folders its constructor builds.
constexpr const char* kUserVariables[4] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vistaloom-test-XXXXXX").string();
  // mkdtemp creates the folder and replaces the six X's in the buffer in place, which is why the
  // string's own writable data is passed.
  path_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = std::filesystem::path(path_) / name;
  // Parent folders are made first, so a name such as "show/Pictures/Sea/a.txt" can be written into
  // a fresh folder.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string TempFolder::ReadFile(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened gives no bytes, so the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
  // previous_ was already read in the initialiser list, so the destructor returns to the folder
  // that was current before this change.
  std::filesystem::current_path(path);
}

ScopedWorkingFolder::~ScopedWorkingFolder() { std::filesystem::current_path(previous_); }

ScopedUserFolders::ScopedUserFolders(const std::string& path) {
  const std::string values[4] = {path + "/home", path + "/config", path + "/data", path + "/cache"};
  for (int i = 0; i < 4; ++i) {
    const char* old = std::getenv(kUserVariables[i]);
    // had_ tells an unset variable from one set to an empty value, so the destructor can unset it
    // instead of setting it to "".
    had_[i] = old != nullptr;
    if (old) saved_[i] = old;
    std::filesystem::create_directories(values[i]);
    setenv(kUserVariables[i], values[i].c_str(), 1);
  }
}

ScopedUserFolders::~ScopedUserFolders() {
  for (int i = 0; i < 4; ++i) {
    if (had_[i]) {
      // Each variable goes back to its saved value, or is removed again if it was unset before.
      setenv(kUserVariables[i], saved_[i].c_str(), 1);
    } else {
      unsetenv(kUserVariables[i]);
    }
  }
}
