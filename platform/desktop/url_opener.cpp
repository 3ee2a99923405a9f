// The checked link opener on top of xdg-open.
#include "platform/desktop/url_opener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/core/platform_log.h"
#include "platform/core/thread_start.h"
#include "platform/desktop/file_system.h"

extern char** environ;

#ifndef VISTALOOM_HELP_PAGE
#define VISTALOOM_HELP_PAGE ""
#endif

namespace {

std::mutex& SpawnerMutex() {
  static std::mutex mutex;
  return mutex;
}
Spawner& CurrentSpawner() {
  static Spawner spawner;
  return spawner;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool HasScheme(const std::string& address, const std::string& scheme) {
  return Lower(address.substr(0, scheme.size())) == scheme;
}

bool HasControlCharacters(const std::string& address) {
  return std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The name of a mail link's field, its %XX escapes undone, in lower case.
std::string FieldName(std::string_view field) {
  std::string name;
  for (size_t i = 0; i < field.size(); ++i) {
    const int high = field[i] == '%' && i + 2 < field.size() ? HexDigit(field[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(field[i + 2]) : -1;
    if (low >= 0) {
      name.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      name.push_back(field[i]);
    }
  }
  return Lower(name);
}

// A mail link may fill in the message's subject, body and copies only: other
// fields (attach, attachment, and whatever a mail client takes as one) could
// have the viewer's mail client attach the viewer's own files.
bool HasOnlyMessageFields(const std::string& address) {
  static const std::array<const char*, 4> kFields = {"subject", "body", "cc", "bcc"};
  const size_t query = address.find('?');
  if (query == std::string::npos) return true;
  const std::string_view fields = std::string_view(address).substr(query + 1);
  for (size_t start = 0; start <= fields.size();) {
    const size_t end = std::min(fields.find('&', start), fields.size());
    const std::string_view field = fields.substr(start, end - start);
    start = end + 1;
    if (field.empty()) continue;
    const std::string name = FieldName(field.substr(0, field.find('=')));
    if (std::none_of(kFields.begin(), kFields.end(), [&name](const char* known) { return name == known; })) {
      return false;
    }
  }
  return true;
}

bool IsVideoFile(const std::string& path) {
  static const std::array<const char*, 12> kExtensions = {"avi", "mpg", "mpeg", "mp4", "m4v", "mov",
                                                          "wmv", "mkv", "webm", "ogv", "flv", "3gp"};
  const std::string extension = Lower(ExtractExt(path));
  const bool known = std::any_of(kExtensions.begin(), kExtensions.end(),
                                 [&](const char* e) { return extension == e; });
  return known && FileType(path) == FileKind::kFile;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // xdg-open may stay until the browser closes: reap it on a thread of its
  // own so the program never waits for it and leaves no zombie behind.
  auto reaper = TryStartThread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  });
  if (reaper) {
    reaper->detach();
  } else {
    // The link opens all the same; only the ended xdg-open stays a zombie
    // until the program ends.
    PlatformLog("No thread to wait for xdg-open", 1);
  }
  return true;
}

}  // namespace

const std::string& HelpPageAddress() {
  static const std::string address = VISTALOOM_HELP_PAGE;
  return address;
}

bool IsOpenableAddress(const std::string& address) {
  if (address.empty() || HasControlCharacters(address)) return false;
  if (address[0] == '-') return false;  // never let an address read as an option
  if (HasScheme(address, "http://") || HasScheme(address, "https://")) return address.find("://") + 3 < address.size();
  if (HasScheme(address, "mailto:")) return address.size() > 7 && HasOnlyMessageFields(address);
  if (!HelpPageAddress().empty() && address == HelpPageAddress()) return true;
  return address.find("://") == std::string::npos && IsVideoFile(address);
}

void SetSpawner(Spawner spawner) {
  const std::lock_guard<std::mutex> lock(SpawnerMutex());
  CurrentSpawner() = std::move(spawner);
}

bool CheckLink(const std::string& address) {
  if (IsOpenableAddress(address)) return true;
  PlatformLog("Refused to open link \"" + address + "\"", 1);
  return false;
}

bool OpenURL(const std::string& address) {
  if (!CheckLink(address)) return false;
  Spawner spawner;
  {
    const std::lock_guard<std::mutex> lock(SpawnerMutex());
    spawner = CurrentSpawner();
  }
  const std::vector<std::string> argv = {"xdg-open", address};
  const bool started = spawner ? spawner(argv) : SpawnDetached(argv);
  if (!started) PlatformLog("Could not open link \"" + address + "\"", 1);
  return started;
}
