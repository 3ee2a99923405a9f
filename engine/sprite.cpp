// TSprite: creation, loading, copying and the draw-time settings.
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/entity_copy.h"

namespace {

// The camera's turn at the position the matrix holds.
TMatrix TurnedAs(const TMatrix& mat, const TCamera& camera) {
  TMatrix turned = camera.mat;
  for (int i = 0; i < 3; ++i) turned.grid[3][i] = mat.grid[3][i];
  return turned;
}

}  // namespace

std::shared_ptr<TSprite> TSprite::CreateSprite(const std::shared_ptr<TEntity>& parent) {
  auto sprite = std::make_shared<TSprite>();
  sprite->class_name = "Sprite";
  Enter(sprite, parent);
  auto& s = *sprite->CreateSurface(nullptr);
  s.AddVertex(-1, -1, 0, 0, 1);
  s.AddVertex(-1, 1, 0, 0, 0);
  s.AddVertex(1, 1, 0, 1, 0);
  s.AddVertex(1, -1, 0, 1, 1);
  s.AddTriangle(0, 1, 2);
  s.AddTriangle(0, 2, 3);
  sprite->EntityFX(1);
  return sprite;
}

std::shared_ptr<TSprite> TSprite::LoadSprite(const std::string& file, int flags,
                                             const std::shared_ptr<TEntity>& parent) {
  auto sprite = CreateSprite(parent);
  // A picture that cannot be loaded gives no texture; the sprite stays plain
  // rather than taking a Null texture into its brush.
  if (const auto tex = TTexture::LoadTexture(file, flags)) sprite->EntityTexture(tex, 0, 0);
  if ((flags & (kTexAlpha | kTexMasked)) == 0) sprite->EntityBlend(3);
  return sprite;
}

std::shared_ptr<TEntity> TSprite::CopyEntity(const std::shared_ptr<TEntity>& parent) {
  auto copy = std::make_shared<TSprite>();
  CopyMeshFieldsTo(*copy);
  copy->angle = angle;
  copy->scale_x = scale_x;
  copy->scale_y = scale_y;
  copy->handle_x = handle_x;
  copy->handle_y = handle_y;
  copy->view_mode = view_mode;
  CopyEntityBase(*this, copy, parent);
  return copy;
}

int TSprite::RotateSprite(float ang) {
  angle = ang;
  return 0;
}

int TSprite::ScaleSprite(float x, float y) {
  scale_x = x;
  scale_y = y;
  return 0;
}

int TSprite::HandleSprite(float x, float y) {
  handle_x = x;
  handle_y = y;
  return 0;
}

int TSprite::SpriteViewMode(int mode) {
  view_mode = mode;
  return 0;
}

float TSprite::CullRadius() const {
  const float s = std::max(std::fabs(scale_x), std::fabs(scale_y));
  if (view_mode == 2) return TMesh::CullRadius() * s;
  // Facing the camera, the quad takes nothing of the entity's own scale and is
  // offset by its handle.
  return s * (std::fabs(cull_radius) + std::hypot(handle_x, handle_y));
}

TMatrix TSprite::DrawingMatrix(const TCamera& camera) const {
  if (view_mode == 2) {
    TMatrix drawn = mat;
    if (scale_x != 1.0f || scale_y != 1.0f) drawn.Scale(scale_x, scale_y, 1.0f);
    return drawn;
  }
  TMatrix drawn = TurnedAs(mat, camera);
  if (angle != 0.0f) drawn.RotateRoll(angle);
  if (scale_x != 1.0f || scale_y != 1.0f) drawn.Scale(scale_x, scale_y, 1.0f);
  if (handle_x != 0.0f || handle_y != 0.0f) drawn.Translate(-handle_x, -handle_y, 0.0f);
  return drawn;
}

void TSprite::PrepareForCamera(const TCamera& camera) {
  if (view_mode != 2) mat = TurnedAs(mat, camera);
  mat_sp = DrawingMatrix(camera);
}
