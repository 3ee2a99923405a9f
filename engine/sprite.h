// TSprite: a mesh of one textured quad (-1..1) that faces the camera every
// frame (view mode 1) or keeps its own orientation (view mode 2), with a roll
// angle, a 2D scale and a handle applied when the render pass builds mat_sp.
#pragma once

#include <memory>
#include <string>

#include "engine/mesh.h"

class TSprite : public TMesh {
 public:
  float angle = 0.0f;  // roll about the view axis (degrees)
  float scale_x = 1.0f, scale_y = 1.0f;
  float handle_x = 0.0f, handle_y = 0.0f;
  int32_t view_mode = 1;  // 2 free; every other value faces the camera

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;

  static std::shared_ptr<TSprite> CreateSprite(const std::shared_ptr<TEntity>& parent = nullptr);
  // A sprite textured with the picture file; additive unless flags ask for
  // alpha (2) or masking (4). A file that cannot be loaded leaves it untextured.
  static std::shared_ptr<TSprite> LoadSprite(const std::string& file, int flags = 1,
                                             const std::shared_ptr<TEntity>& parent = nullptr);
  virtual int RotateSprite(float ang);
  virtual int ScaleSprite(float x, float y);
  virtual int HandleSprite(float x, float y);
  virtual int SpriteViewMode(int mode);
  float CullRadius() const override;
  const TMatrix& DrawMatrix() const override { return mat_sp; }
  // The matrix the sprite is drawn with through the camera: facing the camera
  // (keeping the position) with roll, scale and handle, or in free mode the
  // sprite's own matrix with its scale.
  TMatrix DrawingMatrix(const TCamera& camera) const;
  // Builds mat_sp (the drawing matrix); a sprite that faces the camera also
  // takes the camera's turn into its own matrix.
  void PrepareForCamera(const TCamera& camera) override;
};
