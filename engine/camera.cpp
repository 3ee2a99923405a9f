// TCamera: creation, settings, the per-render update, frustum tests and point
// projection.
#include "engine/camera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "engine/degrees.h"
#include "engine/engine_error.h"
#include "engine/entity_copy.h"
#include "engine/mesh.h"
#include "engine/world.h"

namespace {

// The viewport's size as the projection divides by it: an empty viewport
// draws nothing, but counted as one pixel it still gets a finite projection,
// frustum and point projection.
float ProjectedSize(int32_t pixels) {
  // A size of 0 or below counts as 1.
  return static_cast<float>(std::max(pixels, 1));
}

}  // namespace

// Only CameraProject writes these, so each call replaces any camera's earlier result.
float projected_x = 0.0f;
float projected_y = 0.0f;
float projected_z = 0.0f;

std::shared_ptr<TCamera> TCamera::CreateCamera(const std::shared_ptr<TEntity>& parent) {
  auto cam = std::make_shared<TCamera>();
  // The new camera covers the whole display at the size it has when the camera is created.
  cam->CameraViewport(0, 0, graphics_width, graphics_height);
  cam->class_name = "Camera";
  EnterWorld(cam, parent);
  cam->EntityListAdd(camera_list);
  return cam;
}

std::shared_ptr<TEntity> TCamera::CopyEntity(const std::shared_ptr<TEntity>& parent) {
  auto c = std::make_shared<TCamera>();
  c->vx = vx;
  c->vy = vy;
  c->vwidth = vwidth;
  c->vheight = vheight;
  c->cls_r = cls_r;
  c->cls_g = cls_g;
  c->cls_b = cls_b;
  c->cls_color = cls_color;
  c->cls_zbuffer = cls_zbuffer;
  c->range_near = range_near;
  c->range_far = range_far;
  c->zoom = zoom;
  c->proj_mode = proj_mode;
  c->fog_mode = fog_mode;
  c->fog_r = fog_r;
  c->fog_g = fog_g;
  c->fog_b = fog_b;
  c->fog_range_near = fog_range_near;
  c->fog_range_far = fog_range_far;
  CopyEntityBase(*this, c, parent);
  c->EntityListAdd(camera_list);
  return c;
}

int TCamera::FreeEntity() {
  TEntity::FreeEntity();
  // shared_from_this needs the camera to be held by a shared_ptr, as CreateCamera and CopyEntity
  // make it; the cast holds because this object is a TCamera.
  camera_list.Remove(std::static_pointer_cast<TCamera>(shared_from_this()));
  return 0;
}

int TCamera::EntityOrder(int new_order) {
  order = new_order;
  // Adding again after the removal places the camera by its new order.
  const auto self = std::static_pointer_cast<TCamera>(shared_from_this());
  // A freed camera stays out of the list.
  if (camera_list.Remove(self)) EntityListAdd(camera_list);
  return 0;
}

int TCamera::CameraViewport(int x, int y, int width, int height) {
  vx = x;
  // GL counts y from the bottom: on a 600-pixel display, y 0 with height 200 gives vy 400, the top
  // band.
  vy = graphics_height - height - y;
  vwidth = width;
  vheight = height;
  return 0;
}

int TCamera::CameraClsColor(float r, float g, float b) {
  cls_r = r / 255.0f;
  cls_g = g / 255.0f;
  cls_b = b / 255.0f;
  return 0;
}

int TCamera::CameraClsMode(int colour, int zbuffer) {
  cls_color = colour;
  cls_zbuffer = zbuffer;
  return 0;
}

int TCamera::CameraRange(float near_distance, float far_distance) {
  range_near = near_distance;
  range_far = far_distance;
  return 0;
}

int TCamera::CameraZoom(float z) {
  zoom = z;
  return 0;
}

int TCamera::CameraProjMode(int mode) {
  proj_mode = mode;
  return 0;
}

int TCamera::CameraFogMode(int mode) {
  fog_mode = mode;
  return 0;
}

int TCamera::CameraFogColor(float r, float g, float b) {
  fog_r = r / 255.0f;
  fog_g = g / 255.0f;
  fog_b = b / 255.0f;
  return 0;
}

int TCamera::CameraFogRange(float near_distance, float far_distance) {
  fog_range_near = near_distance;
  fog_range_far = far_distance;
  return 0;
}

int TCamera::Update() {
  glViewport(vx, vy, vwidth, vheight);
  glScissor(vx, vy, vwidth, vheight);
  glClearColor(cls_r, cls_g, cls_b, 1.0f);
  // glClear honours the depth write mask, so depth writes are turned on first; if a pass left them
  // off, the old depth would otherwise stay.
  if (cls_color == 1 && cls_zbuffer == 1) {
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cls_color == 1) {
    glClear(GL_COLOR_BUFFER_BIT);
  } else if (cls_zbuffer == 1) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // Any positive mode gives linear fog between the two fog ranges.
  if (fog_mode > 0) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, fog_range_near);
    glFogf(GL_FOG_END, fog_range_far);
    const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
  } else {
    glDisable(GL_FOG);
  }
  const float aspect = ProjectedSize(vwidth) / ProjectedSize(vheight);
  // tan(fovy / 2) = 1 / (aspect * zoom), so the near plane's half-width is near / zoom and zoom 1
  // sees 90 degrees across; 800 by 600 gives aspect 1.333 and fovy about 73.7 degrees.
  const float fovy = 2.0f * static_cast<float>(std::atan(1.0 / (aspect * zoom)) * deg::kDegreesPerRadian);
  float jx = 0.0f, jy = 0.0f;
  // Passes outside the jitter table draw unshifted.
  if (aa_enabled != 0 && aa_pass >= 0 && aa_pass < kMaxJitterPasses) {
    jx = aa_jitter[static_cast<size_t>(aa_pass)][0];
    jy = aa_jitter[static_cast<size_t>(aa_pass)][1];
  }
  // accFrustum ends with GL_MODELVIEW selected and reset, so the view matrix below is loaded into
  // the modelview.
  accPerspective(fovy, aspect, range_near, range_far, jx, jy, 0.0f, 0.0f, 1.0f);
  // The view is the inverse of the camera's own global matrix.
  const TMatrix view = mat.Inverse();
  glLoadMatrixf(view.Data());
  GLfloat m[16], p[16];
  // Read back as doubles for gluProject, so CameraProject uses this update's matrices even after
  // the GL state changes.
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  for (size_t i = 0; i < 16; ++i) {
    mod_mat[i] = m[i];
    proj_mat[i] = p[i];
  }
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  for (size_t i = 0; i < 4; ++i) viewport[i] = vp[i];
  ExtractFrustum();
  return 0;
}

int TCamera::accPerspective(float fovy, float aspect, float near_distance, float far_distance, float pixdx, float pixdy,
                            float eyedx, float eyedy, float focus) {
  // top = near * tan(fovy / 2): near 1 and fovy 73.7 give top 0.75 and, with aspect 1.333, right
  // 1.0.
  const float top = near_distance * deg::Sin(fovy / 2.0f) / deg::Cos(fovy / 2.0f);
  const float right = top * aspect;
  return accFrustum(-right, right, -top, top, near_distance, far_distance, pixdx, pixdy, eyedx, eyedy, focus);
}

int TCamera::accFrustum(float left, float right, float bottom, float top, float near_distance, float far_distance,
                        float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
  // Pixel jitter becomes near-plane units through (right - left) / width: 0.5 pixel with right -
  // left 2 and width 800 shifts by -0.00125; the eye offset is scaled by near / focus.
  const float dx = -(pixdx * (right - left) / ProjectedSize(vwidth) + eyedx * near_distance / focus);
  const float dy = -(pixdy * (top - bottom) / ProjectedSize(vheight) + eyedy * near_distance / focus);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (proj_mode == 1) {
    glFrustum(left + dx, right + dx, bottom + dy, top + dy, near_distance, far_distance);
  } else if (proj_mode == 2) {
    glOrtho(left + dx, right + dx, bottom + dy, top + dy, near_distance, far_distance);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(-eyedx, -eyedy, 0.0f);
  return 0;
}

int TCamera::ExtractFrustum() {
  float proj[16], modl[16], clip[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  // clip combines the projection with the modelview, which holds the view, so the planes come out
  // in global stored coordinates rather than eye space.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += modl[4 * i + k] * proj[4 * k + j];
      clip[4 * i + j] = sum;
    }
  }
  // Column c of the combined matrix; each plane is column 3 plus or minus one of 0..2.
  const auto column = [&clip](int c, int row) { return clip[4 * row + c]; };
  const int axis[6] = {0, 0, 1, 1, 2, 2};
  const float sign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
  // Plane 0 works out to w - x in clip terms, positive inside the right clip edge; the sign and
  // axis tables give right, left, bottom, top, far, near.
  for (int p = 0; p < 6; ++p) {
    for (int r = 0; r < 4; ++r) frustum[p][r] = column(3, r) + sign[p] * column(axis[p], r);
    const float length =
        std::sqrt(frustum[p][0] * frustum[p][0] + frustum[p][1] * frustum[p][1] + frustum[p][2] * frustum[p][2]);
    // Unit normals make a plane's value a true distance that can be compared with a radius; a zero
    // normal is left unscaled.
    if (length > 0.0f) {
      for (float& v : frustum[p]) v /= length;
    }
  }
  return 0;
}

float TCamera::EntityInFrustum(const TEntity& entity) const {
  if (const auto* mesh = dynamic_cast<const TMesh*>(&entity)) return MeshInFrustum(*mesh);
  // Stored coordinates (z negated), as the planes are.
  const auto& g = entity.mat.grid;
  return SphereInFrustum(g[3][0], g[3][1], g[3][2], std::fabs(entity.cull_radius));
}

float TCamera::MeshInFrustum(const TMesh& mesh) const {
  const float cx = mesh.min_x + (mesh.max_x - mesh.min_x) / 2.0f;
  const float cy = mesh.min_y + (mesh.max_y - mesh.min_y) / 2.0f;
  // The middle of the bounds, its z negated into stored coordinates, then moved by the mesh's
  // matrix: min_z 2 and max_z 6 give cz -4.
  const float cz = -(mesh.min_z + (mesh.max_z - mesh.min_z) / 2.0f);
  const auto& g = mesh.mat.grid;
  const float x = g[0][0] * cx + g[1][0] * cy + g[2][0] * cz + g[3][0];
  const float y = g[0][1] * cx + g[1][1] * cy + g[2][1] * cz + g[3][1];
  const float z = g[0][2] * cx + g[1][2] * cy + g[2][2] * cz + g[3][2];
  return SphereInFrustum(x, y, z, mesh.CullRadius());
}

// A sphere is out once it lies wholly behind one plane, a touch counted as out; otherwise the last
// plane, near, gives the result: a centre 10 in front of it with radius 2 returns 12.
float TCamera::SphereInFrustum(float x, float y, float z, float radius) const {
  float d = 0.0f;
  for (const auto& plane : frustum) {
    d = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
    if (d <= -radius) return 0.0f;
  }
  return d + radius;
}

float TCamera::EntityInView(const std::shared_ptr<TEntity>& entity) {
  TEntity& e = Need(entity, "EntityInView");
  // Bounds are refreshed only here; a direct EntityInFrustum call uses the mesh's bounds as they
  // stand.
  if (auto* mesh = dynamic_cast<TMesh*>(&e)) mesh->GetBounds();
  return EntityInFrustum(e);
}

int TCamera::CameraProject(float x, float y, float z) {
  GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
  const GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
  // z is negated into stored coordinates; if gluProject fails, the window point is taken as 0, 0,
  // 0.
  if (gluProject(x, y, -z, mod_mat.data(), proj_mat.data(), vp, &wx, &wy, &wz) != GL_TRUE) {
    wx = wy = wz = 0.0;
  }
  // GL window coordinates run from the bottom-left, these from the viewport's top-left: vy 400,
  // vheight 200 and a window y of 550 give 50.
  projected_x = static_cast<float>(wx) - static_cast<float>(vx);
  projected_y = static_cast<float>(vy + vheight) - static_cast<float>(wy);
  projected_z = static_cast<float>(wz);
  return 0;
}

float TCamera::ProjectedX() {
  return projected_x;
}
float TCamera::ProjectedY() {
  return projected_y;
}
float TCamera::ProjectedZ() {
  return projected_z;
}
