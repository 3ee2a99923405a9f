// The per-user key store: a text file of keys and typed values.
//
// File form, one record a line: a first line "vistaloom-registry 1", then
//   K <root in hex> :<path>
//   V <type> :<name> <data in hex>
// where each V belongs to the K before it, and ":" starts a text in which
// bytes up to the blank, "%" and bytes from 0x7F on are written as %XX.
#include "platform/desktop/registry_store.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/desktop/file_system.h"
#include "platform/desktop/user_folders.h"

namespace {

// A file whose first line differs is read as an empty store and is replaced by the next save.
constexpr const char* kHeader = "vistaloom-registry 1";
constexpr const char* kHex = "0123456789abcdef";

// The leading ':' keeps even an empty text a non-empty field, so the blank-separated reading in
// Load never loses it. For example, "Run Me%" becomes ":Run%20Me%25".
std::string Escape(const std::string& text) {
  std::string out = ":";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == '%' || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& token, std::string& out) {
  if (token.empty() || token[0] != ':') return false;
  out.clear();
  for (size_t i = 1; i < token.size(); ++i) {
    if (token[i] != '%') {
      out += token[i];
      continue;
    }
    // A '%' needs two more characters after it. Upper-case hex is accepted here too, though Escape
    // writes lower case.
    if (i + 2 >= token.size()) return false;
    const int high = HexDigit(token[i + 1]);
    const int low = HexDigit(token[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string ToHex(const std::string& bytes) {
  // For example, bytes 01 FF give "x01ff".
  std::string out = "x";  // never an empty token
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool FromHex(const std::string& token, std::string& out) {
  // A valid token is 'x' plus whole pairs, so its length is odd.
  if (token.empty() || token[0] != 'x' || token.size() % 2 != 1) return false;
  out.clear();
  for (size_t i = 1; i < token.size(); i += 2) {
    const int high = HexDigit(token[i]);
    const int low = HexDigit(token[i + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string SubkeyPrefix(const std::string& path) {
  // The root itself has the empty path; its prefix "" matches every key under the root.
  return path.empty() ? "" : path + "\\";
}

}  // namespace

bool IsPredefinedRegistryRoot(int32_t handle) {
  return handle == kRegClassesRoot || handle == kRegCurrentUser || handle == kRegLocalMachine || handle == kRegUsers;
}

TRegistryStore::TRegistryStore(std::function<std::string()> file) : file_(std::move(file)) {}

std::string TRegistryStore::UserStoreFile() {
  const std::string config = XdgConfigHome();
  // An empty answer makes Load fail, so every operation on this store then returns false.
  return config.empty() ? "" : config + "/Vistaloom Player/registry";
}

TRegistryStore& TRegistryStore::User() {
  static TRegistryStore store(&TRegistryStore::UserStoreFile);
  return store;
}

// An empty path names the root. Leading and trailing backslashes are refused, and so are empty
// components such as "a\\\\b".
bool TRegistryStore::ValidPath(const std::string& path) {
  if (path.empty()) return true;
  if (path.front() == '\\' || path.back() == '\\') return false;
  return path.find("\\\\") == std::string::npos;
}

bool TRegistryStore::HasSubkeys(const Keys& keys, const KeyName& key) {
  // Searched from the prefix, not from the key: "a!b" sorts between "a" and "a\b".
  const std::string prefix = SubkeyPrefix(key.second);
  // With keys "a", "a!b" and "a\c", the search for "a\" lands on "a\c", so the answer is true.
  const auto next = keys.lower_bound({key.first, prefix});
  return next != keys.end() && next->first.first == key.first && next->first.second.rfind(prefix, 0) == 0 &&
         next->first.second.size() > prefix.size();
}

// Nothing is kept between calls: each operation reads the whole file afresh, and each change
// rewrites it whole. Load returns false only when there is no file name.
bool TRegistryStore::Load(Keys& keys, std::string& file) const {
  keys.clear();
  file = file_ ? file_() : "";
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // no file yet: an empty store
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return true;  // not ours: start afresh
  Values* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, first, second, third;
    // Escape and ToHex never write a blank, so each record splits into at most four fields.
    fields >> kind >> first >> second >> third;
    if (kind == "K") {
      std::string path;
      char* end = nullptr;
      const unsigned long root = std::strtoul(first.c_str(), &end, 16);
      // current is cleared before the checks, so values after a refused K line are dropped rather
      // than joined to the key before it.
      current = nullptr;
      if (end == first.c_str() || *end != '\0' || !Unescape(second, path) || !ValidPath(path) || path.empty()) continue;
      const auto root_handle = static_cast<int32_t>(static_cast<uint32_t>(root));
      if (!IsPredefinedRegistryRoot(root_handle)) continue;
      // A repeated K line reuses the same entry, so its values are merged.
      current = &keys[{root_handle, path}];
    } else if (kind == "V" && current != nullptr) {
      std::string name, data;
      char* end = nullptr;
      const unsigned long type = std::strtoul(first.c_str(), &end, 10);
      // The type is decimal and is cut to 32 bits; for a repeated name, the later line wins.
      if (end == first.c_str() || *end != '\0' || !Unescape(second, name) || !FromHex(third, data)) continue;
      (*current)[name] = Value{static_cast<uint32_t>(type), data};
    }
  }
  // A damaged file may hold a key without its parents: give them back.
  Keys parents;
  for (const auto& [key, values] : keys) {
    for (size_t slash = key.second.find('\\'); slash != std::string::npos; slash = key.second.find('\\', slash + 1)) {
      // For "a\b\c", this adds "a" and "a\b".
      parents[{key.first, key.second.substr(0, slash)}];
    }
  }
  // merge moves only the names not already loaded, so the values of existing keys stay.
  keys.merge(parents);
  return true;
}

bool TRegistryStore::Save(const Keys& keys, const std::string& file) {
  if (!CreateDirectories(ExtractDir(file), 0700)) return false;
  // mkstemp creates the temporary in the same folder, so rename replaces the file in one step, and
  // a reader sees either the old file or the new one.
  std::string temporary = file + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  std::ostringstream text;
  text << kHeader << '\n';
  for (const auto& [key, values] : keys) {
    char root[16];
    // Eight hex digits of the 32-bit pattern; a negative handle such as -1 is written as ffffffff
    // and comes back through strtoul and the cast at 625.
    std::snprintf(root, sizeof root, "%08x", static_cast<uint32_t>(key.first));
    text << "K " << root << ' ' << Escape(key.second) << '\n';
    for (const auto& [name, value] : values) {
      text << "V " << value.type << ' ' << Escape(name) << ' ' << ToHex(value.data) << '\n';
    }
  }
  const std::string bytes = text.str();
  bool written = write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // Each step runs even after an earlier failure, so the descriptor is always closed.
  written = fsync(descriptor) == 0 && written;
  written = close(descriptor) == 0 && written;
  // On any failure the temporary is removed and the old file stays as it was.
  if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A handle holds only the key's name; the key may have been deleted since, which callers check
// against the loaded keys.
bool TRegistryStore::Resolve(int32_t handle, KeyName& key) const {
  const auto it = open_.find(handle);
  if (it == open_.end()) return false;
  key = it->second;
  return true;
}

bool TRegistryStore::CreateKey(int32_t root, const std::string& path, int32_t& handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!IsPredefinedRegistryRoot(root) || !ValidPath(path) || path.empty()) return false;
  Keys keys;
  std::string file;
  if (!Load(keys, file)) return false;
  bool added = false;
  // Each prefix ending before a backslash is added, then the whole path once slash is npos. For
  // "a\b", that is "a" and then "a\b". An existing key means no write, but still a new handle.
  for (size_t slash = path.find('\\');; slash = path.find('\\', slash + 1)) {
    added = keys.try_emplace({root, path.substr(0, slash)}).second || added;
    if (slash == std::string::npos) break;
  }
  if (added && !Save(keys, file)) return false;
  // Every successful create or open gives a fresh handle, even for a key already open.
  handle = next_handle_++;
  open_[handle] = {root, path};
  return true;
}

bool TRegistryStore::OpenKey(int32_t root, const std::string& path, int32_t& handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!IsPredefinedRegistryRoot(root) || !ValidPath(path)) return false;
  Keys keys;
  std::string file;
  if (!Load(keys, file)) return false;
  // The empty path opens the root, which is never stored as a key.
  if (!path.empty() && keys.count({root, path}) == 0) return false;
  handle = next_handle_++;
  open_[handle] = {root, path};
  return true;
}

bool TRegistryStore::CloseKey(int32_t handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return open_.erase(handle) == 1;
}

bool TRegistryStore::DeleteKey(int32_t root, const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!IsPredefinedRegistryRoot(root) || !ValidPath(path) || path.empty()) return false;
  Keys keys;
  std::string file;
  if (!Load(keys, file)) return false;
  const KeyName key{root, path};
  // A key with subkeys is refused; its values go with it. Handles already open on it stay in
  // open_.
  if (keys.count(key) == 0 || HasSubkeys(keys, key)) return false;
  keys.erase(key);
  return Save(keys, file);
}

bool TRegistryStore::EnumKey(int32_t handle, int32_t index, std::string& name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  KeyName key;
  Keys keys;
  std::string file;
  if (index < 0 || !Resolve(handle, key) || !Load(keys, file)) return false;
  if (!key.second.empty() && keys.count(key) == 0) return false;
  const std::string prefix = SubkeyPrefix(key.second);
  int32_t seen = 0;
  // Keys under the prefix sort together, so the walk stops at the first one without it. Only
  // direct children count: for "a\b", "a\b\c" and "a\d", index 0 gives "b" and index 1 gives "d".
  for (auto it = keys.lower_bound({key.first, prefix}); it != keys.end() && it->first.first == key.first; ++it) {
    const std::string& path = it->first.second;
    if (path.rfind(prefix, 0) != 0) break;
    const std::string rest = path.substr(prefix.size());
    if (rest.empty() || rest.find('\\') != std::string::npos) continue;
    if (seen++ == index) {
      name = rest;
      return true;
    }
  }
  return false;
}

bool TRegistryStore::QueryValue(int32_t handle, const std::string& name, uint32_t& type, std::string& data) {
  const std::lock_guard<std::mutex> lock(mutex_);
  KeyName key;
  Keys keys;
  std::string file;
  if (!Resolve(handle, key) || !Load(keys, file)) return false;
  const auto found = keys.find(key);
  if (found == keys.end()) return false;
  const auto value = found->second.find(name);
  if (value == found->second.end()) return false;
  type = value->second.type;
  data = value->second.data;
  return true;
}

bool TRegistryStore::SetValue(int32_t handle, const std::string& name, uint32_t type, const std::string& data) {
  const std::lock_guard<std::mutex> lock(mutex_);
  KeyName key;
  Keys keys;
  std::string file;
  // Values cannot be set on the root, whose path is empty.
  if (!Resolve(handle, key) || key.second.empty() || !Load(keys, file)) return false;
  const auto found = keys.find(key);
  if (found == keys.end()) return false;
  // operator[] adds the name when it is new. A type of 0 always leads to a save, even when type
  // and data are unchanged.
  Value& value = found->second[name];
  if (value.type == type && value.data == data && value.type != 0)
    return true;  // the same value: no write at every start
  value = Value{type, data};
  return Save(keys, file);
}

bool TRegistryStore::DeleteValue(int32_t handle, const std::string& name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  KeyName key;
  Keys keys;
  std::string file;
  if (!Resolve(handle, key) || !Load(keys, file)) return false;
  const auto found = keys.find(key);
  // A name that is not there gives false, and nothing is written.
  if (found == keys.end() || found->second.erase(name) == 0) return false;
  return Save(keys, file);
}
