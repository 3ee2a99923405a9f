// A general-purpose library's model loader, for the model bench to time beside
// ours. Its headers predate C++20, so it lives in a translation unit of its own.
#pragma once

#include <memory>
#include <string>

class IrrlichtLoader {
 public:
  IrrlichtLoader();
  ~IrrlichtLoader();
  IrrlichtLoader(const IrrlichtLoader&) = delete;
  IrrlichtLoader& operator=(const IrrlichtLoader&) = delete;

  // Loads the model file and drops it again; false when it did not load.
  bool LoadAndDrop(const std::string& path);

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};
