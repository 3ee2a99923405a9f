// A small per-user key store that stands in for the registry functions the
// program was written against: keys below four predefined roots, each with
// named values of a type (text, 32-bit or 64-bit number). The store is one text
// file below the XDG config folder, read before and written (through a
// temporary file and a rename) after every change, so several processes and
// tests that move the config folder always see the file as it is on disk.
// The operations are virtual so a test can make one of them fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// Predefined roots; their handles are never closed.
constexpr int32_t kRegClassesRoot = static_cast<int32_t>(0x80000000u);
constexpr int32_t kRegCurrentUser = static_cast<int32_t>(0x80000001u);
constexpr int32_t kRegLocalMachine = static_cast<int32_t>(0x80000002u);
constexpr int32_t kRegUsers = static_cast<int32_t>(0x80000003u);
bool IsPredefinedRegistryRoot(int32_t handle);

// Value types.
constexpr uint32_t kRegSz = 1;      // text, stored without a terminating zero
constexpr uint32_t kRegDword = 4;   // 4 bytes, little-endian
constexpr uint32_t kRegQword = 11;  // 8 bytes, little-endian

class TRegistryStore {
 public:
  // The store lives in the file the function names when asked ("" = no store:
  // every operation fails).
  explicit TRegistryStore(std::function<std::string()> file);
  virtual ~TRegistryStore() = default;

  // The store of the current user: "<XDG config>/Vistaloom Player/registry".
  static TRegistryStore& User();
  static std::string UserStoreFile();

  // Key paths are segments joined by single backslashes, no empty segment;
  // "" names the root itself (open only). Every call returns true on success.
  virtual bool CreateKey(int32_t root, const std::string& path, int32_t& handle);  // creates missing parents too
  virtual bool OpenKey(int32_t root, const std::string& path, int32_t& handle);
  virtual bool CloseKey(int32_t handle);
  // Deletes a key that has no subkeys.
  virtual bool DeleteKey(int32_t root, const std::string& path);
  // The name of the index-th direct subkey, in the store's (byte) order.
  virtual bool EnumKey(int32_t handle, int32_t index, std::string& name);
  virtual bool QueryValue(int32_t handle, const std::string& name, uint32_t& type, std::string& data);
  virtual bool SetValue(int32_t handle, const std::string& name, uint32_t type, const std::string& data);
  virtual bool DeleteValue(int32_t handle, const std::string& name);

 private:
  struct Value {
    uint32_t type = 0;
    std::string data;
  };
  using Values = std::map<std::string, Value>;
  using KeyName = std::pair<int32_t, std::string>;  // root, path
  using Keys = std::map<KeyName, Values>;

  bool Load(Keys& keys, std::string& file) const;
  static bool Save(const Keys& keys, const std::string& file);
  bool Resolve(int32_t handle, KeyName& key) const;
  static bool ValidPath(const std::string& path);
  static bool HasSubkeys(const Keys& keys, const KeyName& key);

  std::function<std::string()> file_;
  std::map<int32_t, KeyName> open_;
  int32_t next_handle_ = 1;
  mutable std::mutex mutex_;
};
