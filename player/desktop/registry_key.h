// Registry keys by their full textual path ("HKEY_CURRENT_USER\Software\..."):
// `tregkey` opens, reads, writes and removes keys of the per-user key store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRegistryStore;

class tregkey {
 public:
  int32_t root = 0;    // the predefined root the key lives under
  int32_t handle = 0;  // 0 when closed
  std::string path;    // below the root, segments joined by backslashes

  ~tregkey();

  int32_t removevalue(const std::string& name);
  // Deletes the key (with all its subkeys when recursive is not 0, else only
  // when it has none); closes it and returns 1 on success.
  int32_t remove(int32_t recursive);
  int32_t getint(const std::string& name);
  // The low 32 bits of a 64-bit value.
  int32_t getlong(const std::string& name);
  std::string getstring(const std::string& name);
  int32_t setint(const std::string& name, int32_t value);
  int32_t setlong(const std::string& name, int64_t value);
  int32_t setstring(const std::string& name, const std::string& text);
  void close();

  // Deletes root\path and everything below it; 1 on success. Gives up (0) as
  // soon as one subkey cannot be deleted instead of trying it again forever.
  static int32_t Remove_Recurse(int32_t root, const std::string& path);
  // The full paths of the direct subkeys of root\path joined by the separator.
  static std::string Enumerate(int32_t root, const std::string& path, const std::string& separator);
  static int32_t PredefinedKey(const std::string& name);
  // Slashes read as backslashes; empty segments dropped.
  static std::vector<std::string> ExtractSegments(const std::string& path);

  // The store the key was opened on: its handle means nothing in another.
  TRegistryStore* store = nullptr;

 private:
  TRegistryStore& Store() const;
  static int32_t RemoveTree(TRegistryStore& store, int32_t root, const std::string& path);
};

// Creates (or opens) the key; Null, with "Failed to build" on the console, when it cannot.
std::shared_ptr<tregkey> CreateKey(const std::string& full_path);
// Opens an existing key; Null when it cannot.
std::shared_ptr<tregkey> OpenKey(const std::string& full_path);

// The store the keys live in: the current user's unless a test sets another (nullptr restores it).
void UseRegistryStore(TRegistryStore* store);
TRegistryStore& RegistryStore();
