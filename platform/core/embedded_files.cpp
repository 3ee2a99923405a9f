// Name table of the embedded files.
#include "platform/core/embedded_files.h"

#include <map>
#include <mutex>

namespace {
// Both statics are built on first call, so a call made during another file's static initialisation
// still finds them ready.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, EmbeddedFile>& Table() {
  static std::map<std::string, EmbeddedFile> table;
  return table;
}
}  // namespace

void RegisterEmbeddedFile(const std::string& name, const uint8_t* data, int64_t size) {
  const std::lock_guard<std::mutex> lock(TableMutex());
  // A second registration under the same name overwrites the first entry.
  Table()[name] = EmbeddedFile{data, size};
}

EmbeddedFile FindEmbeddedFile(const std::string& name) {
  const std::lock_guard<std::mutex> lock(TableMutex());
  const auto it = Table().find(name);
  // Returns a copy, not a reference into the map, so the result stays valid after the lock is
  // released.
  return it == Table().end() ? EmbeddedFile{} : it->second;
}
