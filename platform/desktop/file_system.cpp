// POSIX implementations of the file-system queries.
#include "platform/desktop/file_system.h"

#include <algorithm>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

FileKind FileType(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as a folder; devices, sockets and
  // pipes answer kNone, like a missing path.
  if (path.empty() || stat(path.c_str(), &info) != 0) return FileKind::kNone;
  if (S_ISDIR(info.st_mode)) return FileKind::kFolder;
  if (S_ISREG(info.st_mode)) return FileKind::kFile;
  return FileKind::kNone;
}

int64_t FileSize(const std::string& path) {
  struct stat info {};
  // Folders and special files give -1, not their st_size.
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

std::string CurrentDir() {
  char buffer[PATH_MAX];
  // When getcwd fails (a longer path, a removed folder), the result is an empty string.
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::vector<std::string> ReadDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir's order depends on the file system; sorting gives a byte-wise order.
  std::sort(names.begin(), names.end());
  return names;
}

bool CreateDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // The search starts at 1 so a leading '/' never asks for mkdir of "". For "a/b/c", "a" and then
  // "a/b" are made here and "a/b/c" below. mkdir failures are ignored, and only the check at the
  // end decides the result.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (FileType(parent) == FileKind::kNone) mkdir(parent.c_str(), mode);
  }
  if (FileType(path) == FileKind::kNone) mkdir(path.c_str(), mode);
  return FileType(path) == FileKind::kFolder;
}

std::string StripDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StripExt(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder name, so "a.d/b" is returned unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string ExtractExt(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

std::string ExtractDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  // A path directly under the root keeps "/" rather than "".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool StaysInsideFolder(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  // Each component is compared whole, so "a/..b" passes and "a/../../b" fails at its second step;
  // start == size visits the empty part after a trailing slash.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  buffer[n] = '\0';
  return buffer;
}
