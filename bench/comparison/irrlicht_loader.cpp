// The comparison loader on a device without a display, its log silenced; each
// load leaves its library's mesh cache, so the next one reads the file again.
#include "bench/comparison/irrlicht_loader.h"

#include <irrlicht.h>

struct IrrlichtLoader::Device {
  irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
};

IrrlichtLoader::IrrlichtLoader() : device_(std::make_unique<Device>()) {
  device_->device->getLogger()->setLogLevel(irr::ELL_NONE);
}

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
