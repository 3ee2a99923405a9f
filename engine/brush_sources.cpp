// Brushes made from a texture file or read from a surface.
#include "engine/brush.h"
#include "engine/engine_error.h"
#include "engine/surface.h"
#include "engine/texture.h"

std::shared_ptr<TBrush> TBrush::LoadBrush(const std::string& file, int flags, float /*u_scale*/, float /*v_scale*/) {
  auto brush = std::make_shared<TBrush>();
  brush->tex[0] = TTexture::LoadTexture(file, flags);
  brush->no_texs = 1;
  return brush;
}

std::shared_ptr<TBrush> TBrush::GetSurfaceBrush(const std::shared_ptr<TSurface>& surf) {
  const TSurface& surface = Need(surf, "GetSurfaceBrush");
  return Need(surface.brush, "GetSurfaceBrush").Copy();
}
