// Volumes from the mount table with statvfs; user folders from the XDG rules.
#include "platform/desktop/volume.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/utf16.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/user_folders.h"

namespace {

constexpr const char* kMountTable = "/proc/self/mounts";

// Kernel and runtime file systems that hold no user storage.
constexpr std::array<const char*, 22> kPseudoTypes = {
    "proc",       "sysfs",      "cgroup", "cgroup2",  "devpts",    "mqueue",    "debugfs", "tracefs",
    "securityfs", "pstore",     "bpf",    "configfs", "fusectl",   "hugetlbfs", "autofs",  "binfmt_misc",
    "devtmpfs",   "rpc_pipefs", "nsfs",   "efivarfs", "selinuxfs", "ramfs"};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Undoes the mount table's \ooo escapes (blank, tab, newline, backslash).
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Exactly three octal digits must follow the backslash, so "/mnt/my\040disk" becomes "/mnt/my
    // disk", while a backslash with fewer digits after it is copied as it is.
    const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                       std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                                   [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// A mount counts as pseudo by its type or by lying at or below /proc, /sys, /dev or /run, so a
// tmpfs under /run/user is left out although tmpfs is not in the type list.
bool IsPseudo(const MountEntry& entry) {
  if (std::find_if(kPseudoTypes.begin(), kPseudoTypes.end(), [&](const char* t) { return entry.type == t; }) !=
      kPseudoTypes.end()) {
    return true;
  }
  for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
    const std::string prefix = system;
    if (entry.path == prefix || entry.path.rfind(prefix + "/", 0) == 0) return true;
  }
  return false;
}

bool PathIsBelow(const std::string& path, const std::string& mount) {
  // The root is a special case because "/" plus "/" would give "//", a prefix no path has;
  // elsewhere the added slash keeps "/mnt/ab" from counting as below "/mnt/a".
  if (mount == "/") return !path.empty() && path[0] == '/';
  return path == mount || path.rfind(mount + "/", 0) == 0;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The label of a block device, from the links udev keeps in /dev/disk/by-label.
std::string DeviceLabel(const std::string& source) {
  // Only device-node sources can have a label; both sides are resolved so a source given through a
  // symlink still matches the node a by-label link points to.
  if (source.rfind("/dev/", 0) != 0) return "";
  const std::string device = RealPath(source);
  const std::string folder = "/dev/disk/by-label";
  for (const std::string& name : ReadDirectory(folder)) {
    if (RealPath(folder + "/" + name) == device) return Unescape(name);
  }
  return "";
}

}  // namespace

std::shared_ptr<TVolSpace> TVolSpace::GetDiskSpace(const std::string& path) {
  auto space = std::make_shared<TVolSpace>();
  space->vol = path;
  space->refresh();
  return space;
}

bool TVolSpace::refresh() {
  struct statvfs info {};
  // Byte figures are block counts times the fragment size: 1000 blocks of 4096 bytes give tb
  // 4096000; fb counts every free block while fbc counts only those this user may use.
  if (vol.empty() || statvfs(vol.c_str(), &info) != 0) return false;
  const auto unit = static_cast<int64_t>(info.f_frsize);
  fbc = static_cast<int64_t>(info.f_bavail) * unit;
  tb = static_cast<int64_t>(info.f_blocks) * unit;
  fb = static_cast<int64_t>(info.f_bfree) * unit;
  return true;
}

std::shared_ptr<TLinuxVolume> TLinuxVolume::Create() {
  return std::make_shared<TLinuxVolume>();
}

void TLinuxVolume::Refresh() {
  // Without a space record every field stays as it was; a failed re-read marks the volume
  // unavailable but keeps the old sizes.
  if (!vs) return;
  if (!vs->refresh()) {
    available = 0;
    return;
  }
  volumeSize = vs->tb;
  volumeFree = vs->fb;
  available = 1;
}

std::shared_ptr<TList<TVolume>> TLinuxVolume::ListVolumes() {
  const std::vector<std::string> paths = StorageMountPaths(ParseMountTable(ReadText(kMountTable)));
  // An empty or unreadable mount table gives nullptr, not an empty list.
  if (paths.empty()) return nullptr;
  auto list = std::make_shared<TList<TVolume>>();
  for (const std::string& path : paths) list->AddLast(GetVolumeInfo(path));
  return list;
}

int64_t TLinuxVolume::GetVolumeFreeSpace(const std::string& path) {
  // The plain free count, reserved blocks included; 0 when the path cannot be queried, since
  // refresh then leaves the defaults.
  return TVolSpace::GetDiskSpace(path)->fb;
}

int64_t TLinuxVolume::GetVolumeSize(const std::string& path) {
  return TVolSpace::GetDiskSpace(path)->tb;
}

std::shared_ptr<TVolume> TLinuxVolume::GetVolumeInfo(const std::string& path) {
  auto volume = Create();
  volume->volumeDevice = path;
  struct statvfs info {};
  // An empty or unqueryable path returns a volume with only volumeDevice set and available still
  // 0.
  if (path.empty() || statvfs(path.c_str(), &info) != 0) return volume;
  // The mount that holds the path is the one with the longest matching mount path.
  const std::string real = RealPath(path);
  const MountEntry* holder = nullptr;
  const std::vector<MountEntry> entries = ParseMountTable(ReadText(kMountTable));
  for (const MountEntry& entry : entries) {
    // On equal length the later entry wins, since a later mount on the same path hides the earlier
    // one.
    if (PathIsBelow(real, entry.path) && (holder == nullptr || entry.path.size() >= holder->path.size())) {
      holder = &entry;
    }
  }
  if (holder != nullptr) {
    volume->volumeType = holder->type;
    volume->volumeName = DeviceLabel(holder->source);
  }
  // The figures come from a second statvfs call through TVolSpace, which is kept in vs so Refresh
  // can read them again.
  volume->vs = TVolSpace::GetDiskSpace(path);
  volume->volumeSize = volume->vs->tb;
  volume->volumeFree = volume->vs->fb;
  volume->available = 1;
  return volume;
}

std::string TLinuxVolume::GetUserHomeDir() {
  return UserHomeDir();
}
std::string TLinuxVolume::GetUserDesktopDir() {
  return XdgUserDir("DESKTOP");
}
std::string TLinuxVolume::GetUserAppDir() {
  return XdgConfigHome();
}
std::string TLinuxVolume::GetUserDocumentsDir() {
  return XdgUserDir("DOCUMENTS");
}

// Kinds 2, 3 and 4 map to the pictures, music and videos keys of user-dirs.dirs; each falls back
// to home when the file names none.
std::string TLinuxVolume::GetCustomDir(int32_t kind) {
  switch (kind) {
    case 2:
      return XdgUserDir("PICTURES");
    case 3:
      return XdgUserDir("MUSIC");
    case 4:
      return XdgUserDir("VIDEOS");
    default:
      return "";
  }
}

std::vector<MountEntry> ParseMountTable(const std::string& text) {
  std::vector<MountEntry> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    MountEntry entry;
    // Only the first three fields are read and shorter lines are skipped; fields are unescaped
    // after splitting because the escaped blanks are what keep a path with spaces in one field.
    if (!(fields >> entry.source >> entry.path >> entry.type)) continue;
    entry.source = Unescape(entry.source);
    entry.path = Unescape(entry.path);
    entries.push_back(entry);
  }
  return entries;
}

std::vector<std::string> StorageMountPaths(const std::vector<MountEntry>& entries) {
  std::map<std::string, bool> paths;  // one entry per path, in path order, like the volume map
  for (const MountEntry& entry : entries) {
    // The map drops duplicates, such as several mounts stacked on one path, and orders the paths
    // by bytes.
    if (!IsPseudo(entry)) paths[entry.path] = true;
  }
  std::vector<std::string> result;
  for (const auto& [path, unused] : paths) result.push_back(path);
  return result;
}

namespace {
std::shared_ptr<TVolume>& Driver() {
  static std::shared_ptr<TVolume> driver = TLinuxVolume::Create();
  return driver;
}
}  // namespace

TVolume& VolumeDriver() {
  return *Driver();
}

void UseVolumeDriver(std::shared_ptr<TVolume> driver) {
  // nullptr installs a new TLinuxVolume, so VolumeDriver always has an object to dereference.
  Driver() = driver ? std::move(driver) : TLinuxVolume::Create();
}

std::shared_ptr<TList<TVolume>> vol_list() {
  return VolumeDriver().ListVolumes();
}
int64_t vol_free_space(const std::string& path) {
  return VolumeDriver().GetVolumeFreeSpace(path);
}
int64_t vol_size(const std::string& path) {
  return VolumeDriver().GetVolumeSize(path);
}
std::shared_ptr<TVolume> vol_info(const std::string& path) {
  return VolumeDriver().GetVolumeInfo(path);
}
std::string vol_user_home_dir() {
  return VolumeDriver().GetUserHomeDir();
}
std::string vol_user_desktop_dir() {
  return VolumeDriver().GetUserDesktopDir();
}
std::string vol_user_app_dir() {
  return VolumeDriver().GetUserAppDir();
}
std::string vol_user_documents_dir() {
  return VolumeDriver().GetUserDocumentsDir();
}
std::string vol_custom_dir(int32_t kind) {
  return VolumeDriver().GetCustomDir(kind);
}

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string vol_utf8_decode(const char* bytes) {
  std::string out;
  if (bytes == nullptr) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  while (*p != 0) {
    const unsigned char lead = *p;
    int extra = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    // ASCII bytes are copied unchanged; stray continuation bytes 0x80 to 0xBF and bytes 0xF5 to
    // 0xFF take the replacement branch.
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++p;
      continue;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      // Each branch keeps the lead's payload bits and the smallest code point that needs this
      // length, so the overlong C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
      extra = 1, code = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, code = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, code = lead & 0x07u, smallest = 0x10000;
    } else {
      AppendUtf8(out, kReplacement);
      ++p;
      continue;
    }
    // Never look past the terminator: a cut sequence stops at the first byte
    // that is not a continuation byte, and that byte is decoded next.
    int taken = 0;
    // The NUL terminator fails the continuation test, so reading stops there; for E2 82 41 one
    // byte is taken, p moves on by two, and 41 is decoded next as "A".
    while (taken < extra && (p[1 + taken] & 0xC0) == 0x80) {
      code = (code << 6) | (p[1 + taken] & 0x3Fu);
      ++taken;
    }
    p += 1 + taken;
    // Code points above U+10FFFF and the surrogate range D800 to DFFF are refused as well as short
    // and overlong forms.
    const bool valid = taken == extra && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    AppendUtf8(out, valid ? code : kReplacement);
  }
  return out;
}
