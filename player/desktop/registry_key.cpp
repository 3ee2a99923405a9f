// Registry keys on top of the per-user key store.
#include "player/desktop/registry_key.h"

#include "platform/desktop/registry_store.h"
#include "player/app/log.h"

namespace {

// Null means RegistryStore() falls back to TRegistryStore::User().
TRegistryStore* chosen_store = nullptr;

// For {"HKEY_CURRENT_USER", "Software", "Classes"} and first 1 this gives "Software\Classes".
std::string JoinSegments(const std::vector<std::string>& segments, size_t first) {
  std::string path;
  for (size_t i = first; i < segments.size(); ++i) {
    if (i > first) path += '\\';
    path += segments[i];
  }
  return path;
}

// Low byte first: 0x0102 with 4 bytes gives 02 01 00 00.
std::string LittleEndian(uint64_t value, int bytes) {
  std::string data;
  for (int i = 0; i < bytes; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
  return data;
}

uint64_t FromLittleEndian(const std::string& data) {
  uint64_t value = 0;
  // At most 8 bytes are read; shorter data is zero-extended and empty data gives 0.
  for (size_t i = 0; i < data.size() && i < 8; ++i) value |= uint64_t{static_cast<uint8_t>(data[i])} << (8 * i);
  return value;
}

// Splits a full path into root and sub-path; false with fewer than two segments.
bool ParseFullPath(const std::string& full_path, int32_t& root, std::string& sub_path) {
  const std::vector<std::string> segments = tregkey::ExtractSegments(full_path);
  if (segments.size() < 2) return false;
  // An unknown root name still parses, with root 0.
  root = tregkey::PredefinedKey(segments[0]);
  sub_path = JoinSegments(segments, 1);
  return true;
}

std::shared_ptr<tregkey> MakeKey(int32_t root, int32_t handle, const std::string& path) {
  auto key = std::make_shared<tregkey>();
  key->root = root;
  key->handle = handle;
  key->path = path;
  // The key keeps the store that is current now, so a later UseRegistryStore does not move an open
  // handle to a store where it means nothing.
  key->store = &RegistryStore();
  return key;
}

}  // namespace

void UseRegistryStore(TRegistryStore* store) {
  chosen_store = store;
}

TRegistryStore& RegistryStore() {
  return chosen_store ? *chosen_store : TRegistryStore::User();
}

tregkey::~tregkey() {
  close();
}

TRegistryStore& tregkey::Store() const {
  // A tregkey built without CreateKey or OpenKey has no store and uses whichever is current.
  return store ? *store : RegistryStore();
}

int32_t tregkey::removevalue(const std::string& name) {
  return handle != 0 && Store().DeleteValue(handle, name) ? 1 : 0;
}

int32_t tregkey::remove(int32_t recursive) {
  const bool removed = recursive != 0 ? RemoveTree(Store(), root, path) == 1 : Store().DeleteKey(root, path);
  // On failure the handle stays open.
  if (!removed) return 0;
  close();
  return 1;
}

int32_t tregkey::getint(const std::string& name) {
  uint32_t type = 0;
  std::string data;
  // A missing value, a wrong type and a stored 0 all give 0.
  if (handle == 0 || !Store().QueryValue(handle, name, type, data) || type != kRegDword) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(data)));
}

int32_t tregkey::getlong(const std::string& name) {
  uint32_t type = 0;
  std::string data;
  if (handle == 0 || !Store().QueryValue(handle, name, type, data) || type != kRegQword) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(data)));
}

std::string tregkey::getstring(const std::string& name) {
  uint32_t type = 0;
  std::string data;
  if (handle == 0 || !Store().QueryValue(handle, name, type, data) || type != kRegSz) return "";
  // Stored text may carry its terminating NUL; everything from the first NUL on is dropped.
  const size_t end = data.find('\0');
  return end == std::string::npos ? data : data.substr(0, end);
}

int32_t tregkey::setint(const std::string& name, int32_t value) {
  return handle != 0 && Store().SetValue(handle, name, kRegDword, LittleEndian(static_cast<uint32_t>(value), 4)) ? 1
                                                                                                                 : 0;
}

int32_t tregkey::setlong(const std::string& name, int64_t value) {
  return handle != 0 && Store().SetValue(handle, name, kRegQword, LittleEndian(static_cast<uint64_t>(value), 8)) ? 1
                                                                                                                 : 0;
}

int32_t tregkey::setstring(const std::string& name, const std::string& text) {
  return handle != 0 && Store().SetValue(handle, name, kRegSz, text) ? 1 : 0;
}

void tregkey::close() {
  // Handles of the predefined roots are never passed to CloseKey; zeroing the handle makes a
  // second close and the destructor do nothing.
  if (handle != 0 && !IsPredefinedRegistryRoot(handle)) Store().CloseKey(handle);
  handle = 0;
}

int32_t tregkey::Remove_Recurse(int32_t root, const std::string& path) {
  return RemoveTree(RegistryStore(), root, path);
}

int32_t tregkey::RemoveTree(TRegistryStore& store, int32_t root, const std::string& path) {
  // A key without subkeys goes at the first try.
  if (store.DeleteKey(root, path)) return 1;
  int32_t handle = 0;
  if (!store.OpenKey(root, path, handle)) return 0;
  std::string name;
  bool cleared = true;
  // Index 0 each time: deleting the first subkey moves the next one to the front.
  while (store.EnumKey(handle, 0, name)) {
    if (RemoveTree(store, root, path + "\\" + name) == 0) {
      cleared = false;  // the same subkey would come first again: stop here
      break;
    }
  }
  // The handle is closed before the last DeleteKey, which is tried only when every subkey went.
  store.CloseKey(handle);
  return cleared && store.DeleteKey(root, path) ? 1 : 0;
}

std::string tregkey::Enumerate(int32_t root, const std::string& path, const std::string& separator) {
  TRegistryStore& store = RegistryStore();
  int32_t handle = 0;
  if (!store.OpenKey(root, path, handle)) return "";
  std::string result;
  std::string name;
  // Stops at the first index EnumKey does not fill; with path "Software", subkeys A and B and
  // separator ";" the result is "Software\A;Software\B".
  for (int32_t index = 0; store.EnumKey(handle, index, name); ++index) {
    if (index > 0) result += separator;
    result += path.empty() ? name : path + "\\" + name;
  }
  store.CloseKey(handle);
  return result;
}

int32_t tregkey::PredefinedKey(const std::string& name) {
  if (name == "HKEY_CLASSES_ROOT") return kRegClassesRoot;
  if (name == "HKEY_CURRENT_USER") return kRegCurrentUser;
  if (name == "HKEY_LOCAL_MACHINE") return kRegLocalMachine;
  if (name == "HKEY_USERS") return kRegUsers;
  // Only these four full names are known; any other, abbreviations included, gives 0.
  return 0;
}

std::vector<std::string> tregkey::ExtractSegments(const std::string& path) {
  std::vector<std::string> segments;
  std::string current;
  for (const char c : path) {
    // "HKEY_CURRENT_USER//Software\X/" gives {"HKEY_CURRENT_USER", "Software", "X"}.
    if (c == '/' || c == '\\') {
      if (!current.empty()) segments.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) segments.push_back(current);
  return segments;
}

std::shared_ptr<tregkey> CreateKey(const std::string& full_path) {
  int32_t root = 0;
  std::string sub_path;
  // A path with fewer than two segments returns null without logging.
  if (!ParseFullPath(full_path, root, sub_path)) return nullptr;
  int32_t handle = 0;
  if (!RegistryStore().CreateKey(root, sub_path, handle)) {
    Log("Failed to build", 1);
    return nullptr;
  }
  return MakeKey(root, handle, sub_path);
}

std::shared_ptr<tregkey> OpenKey(const std::string& full_path) {
  int32_t root = 0;
  std::string sub_path;
  if (!ParseFullPath(full_path, root, sub_path)) return nullptr;
  int32_t handle = 0;
  // Unlike CreateKey, a failed open is not logged.
  if (!RegistryStore().OpenKey(root, sub_path, handle)) return nullptr;
  return MakeKey(root, handle, sub_path);
}
