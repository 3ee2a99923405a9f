// TCamera: an entity the render pass draws the world through. It owns its
// viewport, clear colour and mode, clipping range, zoom, projection mode and
// linear fog, and keeps the matrices and frustum planes of its last update for
// culling, point projection and picking. The projection is built so that
// anti-aliasing can shift it by a sub-pixel jitter per pass.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/entity.h"

class TMesh;

class TCamera : public TEntity {
 public:
  int32_t vx = 0, vy = 0, vwidth = 0, vheight = 0;  // GL viewport; vy from the bottom
  float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;
  int32_t cls_color = 1;
  int32_t cls_zbuffer = 1;
  float range_near = 1.0f, range_far = 1000.0f;
  float zoom = 1.0f;
  int32_t proj_mode = 1;  // 1 perspective, 2 orthographic, other: identity
  int32_t fog_mode = 0;
  float fog_r = 0.0f, fog_g = 0.0f, fog_b = 0.0f;
  float fog_range_near = 1.0f, fog_range_far = 1000.0f;
  std::array<double, 16> mod_mat{};
  std::array<double, 16> proj_mat{};
  std::array<int32_t, 4> viewport{};
  // Planes (a, b, c, d) right, left, bottom, top, far, near; (a, b, c) unit length.
  float frustum[6][4] = {};

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // Prepares GL for drawing through this camera: viewport, clear, fog,
  // projection, view matrix, saved matrices and frustum.
  int Update() override;
  int FreeEntity() override;
  // Cameras keep their place in camera_list by order.
  int EntityOrder(int new_order) override;

  static std::shared_ptr<TCamera> CreateCamera(const std::shared_ptr<TEntity>& parent = nullptr);
  // x and y from the top-left of the display.
  virtual int CameraViewport(int x, int y, int width, int height);
  virtual int CameraClsColor(float r, float g, float b);
  virtual int CameraClsMode(int colour, int zbuffer);
  virtual int CameraRange(float near_distance, float far_distance);
  virtual int CameraZoom(float z);
  virtual int CameraProjMode(int mode);
  virtual int CameraFogMode(int mode);
  virtual int CameraFogColor(float r, float g, float b);
  virtual int CameraFogRange(float near_distance, float far_distance);
  // Projects a global point through the last update; read with ProjectedX/Y/Z.
  virtual int CameraProject(float x, float y, float z);
  static float ProjectedX();
  static float ProjectedY();
  static float ProjectedZ();
  // A mesh's bounds are refreshed first.
  virtual float EntityInView(const std::shared_ptr<TEntity>& entity);
  // 0 outside the last update's frustum, else the far side's distance in front of the near plane.
  virtual float EntityInFrustum(const TEntity& entity) const;
  // The same for a mesh, whose sphere sits at the middle of its bounds.
  float MeshInFrustum(const TMesh& mesh) const;
  virtual int ExtractFrustum();
  virtual int accPerspective(float fovy, float aspect, float near_distance, float far_distance, float pixdx,
                             float pixdy, float eyedx, float eyedy, float focus);
  virtual int accFrustum(float left, float right, float bottom, float top, float near_distance, float far_distance,
                         float pixdx, float pixdy, float eyedx, float eyedy, float focus);

 private:
  float SphereInFrustum(float x, float y, float z, float radius) const;
};

// The last CameraProject's result, shared by all cameras.
extern float projected_x;
extern float projected_y;
extern float projected_z;
