// Disk volumes and the current user's folders behind one small interface:
// TVolume names the operations, TLinuxVolume answers them from the mount table,
// statvfs and the XDG folders, and the vol_* functions forward to one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object_list.h"

// Free space of the volume holding a path, in bytes.
class TVolSpace {
 public:
  std::string vol;  // the path asked for
  int64_t fbc = 0;  // free bytes available to this user
  int64_t tb = 0;   // total bytes
  int64_t fb = 0;   // free bytes

  static std::shared_ptr<TVolSpace> GetDiskSpace(const std::string& path);
  // Reads the figures again; false (figures unchanged) when the path cannot be queried.
  bool refresh();
};

class TVolume {
 public:
  virtual ~TVolume() = default;

  int32_t available = 0;     // 1 when the volume's information could be read
  std::string volumeName;    // label, "" when it has none
  std::string volumeDevice;  // the path the volume was asked for
  std::string volumeType;    // file-system name
  int64_t volumeSize = 0;
  int64_t volumeFree = 0;

  virtual void Refresh() = 0;
  virtual std::shared_ptr<TList<TVolume>> ListVolumes() = 0;
  virtual int64_t GetVolumeFreeSpace(const std::string& path) = 0;
  virtual int64_t GetVolumeSize(const std::string& path) = 0;
  virtual std::shared_ptr<TVolume> GetVolumeInfo(const std::string& path) = 0;
  virtual std::string GetUserHomeDir() = 0;
  virtual std::string GetUserDesktopDir() = 0;
  virtual std::string GetUserAppDir() = 0;
  virtual std::string GetUserDocumentsDir() = 0;
  // 2 pictures, 3 music, 4 videos; "" for any other kind.
  virtual std::string GetCustomDir(int32_t kind) = 0;
};

class TLinuxVolume : public TVolume {
 public:
  std::shared_ptr<TVolSpace> vs;

  static std::shared_ptr<TLinuxVolume> Create();

  void Refresh() override;
  std::shared_ptr<TList<TVolume>> ListVolumes() override;
  int64_t GetVolumeFreeSpace(const std::string& path) override;
  int64_t GetVolumeSize(const std::string& path) override;
  std::shared_ptr<TVolume> GetVolumeInfo(const std::string& path) override;
  std::string GetUserHomeDir() override;
  std::string GetUserDesktopDir() override;
  std::string GetUserAppDir() override;
  std::string GetUserDocumentsDir() override;
  std::string GetCustomDir(int32_t kind) override;
};

// One entry of the mount table.
struct MountEntry {
  std::string source;
  std::string path;
  std::string type;
};
// The entries of a mount table in /proc/self/mounts form (octal escapes undone).
std::vector<MountEntry> ParseMountTable(const std::string& text);
// The mount paths that hold storage (pseudo file systems left out), each once, sorted.
std::vector<std::string> StorageMountPaths(const std::vector<MountEntry>& entries);

// The module's driver instance and the functions that forward to it.
TVolume& VolumeDriver();
// Replaces the driver (for tests); nullptr puts the Linux one back.
void UseVolumeDriver(std::shared_ptr<TVolume> driver);
std::shared_ptr<TList<TVolume>> vol_list();
int64_t vol_free_space(const std::string& path);
int64_t vol_size(const std::string& path);
std::shared_ptr<TVolume> vol_info(const std::string& path);
std::string vol_user_home_dir();
std::string vol_user_desktop_dir();
std::string vol_user_app_dir();
std::string vol_user_documents_dir();
std::string vol_custom_dir(int32_t kind);

// Decodes NUL-terminated UTF-8 bytes (Null gives ""). A sequence that is cut
// short, a stray continuation byte or an overlong form becomes U+FFFD and
// decoding goes on at the next byte that was not consumed; four-byte
// sequences are kept.
std::string vol_utf8_decode(const char* bytes);
