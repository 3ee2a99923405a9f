// TTexture: an OpenGL texture with its frames and the drawing settings a brush
// layer applies. Declared here with what brushes and entities read; loading,
// uploading and the texture cache extend it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TTexture {
 public:
  virtual ~TTexture() = default;

  // Texture blend mode in mesh drawing: 0 or 1 replace, 2 modulate, 3 add, 4 dot3, 5 modulate x2.
  int32_t blend = 2;
  // Which texture-coordinate set of a surface to use (0 or 1).
  int32_t coords = 0;
  // OpenGL names, one per frame (a cube map uses element 0). Shared: two textures
  // draw alike only when they hold the very same array.
  std::shared_ptr<std::vector<uint32_t>> gltex = std::make_shared<std::vector<uint32_t>>(1, 0u);
  int32_t no_frames = 1;
};
