// The comparison loader on a device without a display, its log silenced; each
// load leaves its library's mesh cache, so the next one reads the file again.
#include "bench/comparison/irrlicht_loader.h"

#include <irrlicht.h>

namespace {

// Silent from the start: the device logs its version and the system's as it is made.
irr::IrrlichtDevice* NullDevice() {
  irr::SIrrlichtCreationParameters parameters;
  parameters.DriverType = irr::video::EDT_NULL;
  parameters.LoggingLevel = irr::ELL_NONE;
  return irr::createDeviceEx(parameters);
}

}  // namespace

struct IrrlichtLoader::Device {
  irr::IrrlichtDevice* device = NullDevice();
};

IrrlichtLoader::IrrlichtLoader() : device_(std::make_unique<Device>()) {}

IrrlichtLoader::~IrrlichtLoader() {
  device_->device->drop();
}

bool IrrlichtLoader::LoadAndDrop(const std::string& path) {
  irr::scene::ISceneManager* scene = device_->device->getSceneManager();
  irr::scene::IAnimatedMesh* mesh = scene->getMesh(path.c_str());
  if (mesh == nullptr) return false;
  scene->getMeshCache()->removeMesh(mesh);
  return true;
}
