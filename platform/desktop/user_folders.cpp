// XDG base and user folders, read from the environment and user-dirs.dirs.
#include "platform/desktop/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// An unset, empty or relative value gives "", which every caller here takes as not set and falls
// back from.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return "";  // relative values are ignored by the XDG rules
  return value;
}

// Uses the reentrant lookup with a fixed 16384-byte buffer; an entry that does not fit, a missing
// entry or a relative home all give "" rather than a retry.
std::string PasswordDatabaseHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
  if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return "";
  return found->pw_dir;
}

// With XDG_CONFIG_HOME unset and home "/home/u", asking for "/.config" gives "/home/u/.config";
// with neither a variable nor a home it gives "", so callers can tell there is no folder.
std::string BaseFolder(const char* variable, const char* below_home) {
  const std::string value = AbsoluteVariable(variable);
  if (!value.empty()) return value;
  const std::string home = UserHomeDir();
  return home.empty() ? "" : home + below_home;
}

// A file that cannot be opened gives "", which ParseUserDirsEntry then reads as naming no folder.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between the double quotes of a shell-quoted value, with its
// backslash escapes undone; false when the quotes are not closed.
bool Unquote(const std::string& value, std::string& out) {
  if (value.size() < 2 || value.front() != '"') return false;
  out.clear();
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    // Only blanks or tabs may follow the closing quote: the value /x in quotes followed by two
    // blanks gives /x, while a y right after the closing quote makes the line be skipped.
    if (c == '"') return i + 1 == value.size() || value.find_first_not_of(" \t", i + 1) == std::string::npos;
    if (c == '\\' && i + 1 < value.size()) {
      out += value[++i];
      continue;
    }
    out += c;
  }
  return false;
}

}  // namespace

std::string UserHomeDir() {
  const std::string home = AbsoluteVariable("HOME");
  return home.empty() ? PasswordDatabaseHome() : home;
}

std::string XdgConfigHome() {
  return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string XdgDataHome() {
  return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string ParseUserDirsEntry(const std::string& text, const std::string& key, const std::string& home) {
  const std::string wanted = "XDG_" + key + "_DIR";
  std::istringstream lines(text);
  std::string line;
  std::string result;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t equals = line.find('=', start);
    if (equals == std::string::npos || line.compare(start, equals - start, wanted) != 0) continue;
    std::string value;
    if (!Unquote(line.substr(equals + 1), value)) continue;
    // $HOME counts only alone or before a slash, so "$HOMEX" is not replaced and, not starting
    // with '/', is skipped; substr(5) drops the five characters of "$HOME", so "$HOME/Videos" with
    // home "/home/u" gives "/home/u/Videos".
    const bool below_home = value == "$HOME" || value.rfind("$HOME/", 0) == 0;
    if (below_home && !home.empty()) {
      result = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      result = value;
    }
    // a later line for the same key wins, as when the file is sourced by a shell
  }
  // A trailing slash is dropped unless the result is the root itself: "/home/u/" becomes
  // "/home/u", while "/" stays.
  if (!result.empty() && result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string XdgUserDir(const std::string& key) {
  const std::string home = UserHomeDir();
  const std::string config = XdgConfigHome();
  if (!config.empty()) {
    const std::string named = ParseUserDirsEntry(ReadText(config + "/user-dirs.dirs"), key, home);
    if (!named.empty()) return named;
  }
  // Without a home the default folders cannot be formed either, so "" is returned.
  if (home.empty()) return "";
  return key == "DESKTOP" ? home + "/Desktop" : home;
}
