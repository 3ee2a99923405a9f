// Forwarders of the flat interface for the display, textures, surfaces and the 2D switch.
#include "engine/api_display.h"

#include "engine/engine_error.h"
#include "engine/flint_2d.h"
#include "engine/global.h"

// Passes all five arguments straight to TGlobal; the defaults depth 0, mode 0 and rate 60 come
// from the declaration in api_display.h.
int Graphics3D(int width, int height, int depth, int mode, int rate) {
  return TGlobal::Graphics3D(width, height, depth, mode, rate);
}
int AmbientLight(float red, float green, float blue) {
  return TGlobal::AmbientLight(red, green, blue);
}
int AntiAlias(int samples) {
  return TGlobal::AntiAlias(samples);
}
int Wireframe(int enable) {
  return TGlobal::Wireframe(enable);
}
int ClearWorld(int entities, int brushes, int textures) {
  return TGlobal::ClearWorld(entities, brushes, textures);
}
// Text, Begin2D and End2D forward to TFlint2D rather than TGlobal.
int Text(int x, int y, const std::string& text) {
  return TFlint2D::Text(x, y, text);
}
int Begin2D() {
  return TFlint2D::Begin2D();
}
int End2D() {
  return TFlint2D::End2D();
}
// A nullptr is passed as the last argument to TTexture::CreateTexture; this interface offers no
// way to set it.
std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags, int frames) {
  return TTexture::CreateTexture(width, height, flags, frames, nullptr);
}
// Same as CreateTexture: the trailing argument to TTexture is always nullptr.
std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags) {
  return TTexture::LoadTexture(file, flags, nullptr);
}
std::shared_ptr<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                          int first_frame, int frame_count) {
  return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count, nullptr);
}
// Frees through the object and then returns nullptr every time, so the result never refers to the
// freed texture; tex comes in by const reference and is left as it was.
std::shared_ptr<TTexture> FreeTexture(const std::shared_ptr<TTexture>& tex) {
  Need(tex, "FreeTexture").FreeTexture();
  return nullptr;
}
// Need is given the pointer and this function's name, and it yields the object the call is made
// on; every texture method below follows this pattern.
int TextureBlend(const std::shared_ptr<TTexture>& tex, int blend) {
  return Need(tex, "TextureBlend").TextureBlend(blend);
}
int TextureCoords(const std::shared_ptr<TTexture>& tex, int coords) {
  return Need(tex, "TextureCoords").TextureCoords(coords);
}
int ScaleTexture(const std::shared_ptr<TTexture>& tex, float u, float v) {
  return Need(tex, "ScaleTexture").ScaleTexture(u, v);
}
int PositionTexture(const std::shared_ptr<TTexture>& tex, float u, float v) {
  return Need(tex, "PositionTexture").PositionTexture(u, v);
}
int RotateTexture(const std::shared_ptr<TTexture>& tex, float angle) {
  return Need(tex, "RotateTexture").RotateTexture(angle);
}
int TextureWidth(const std::shared_ptr<TTexture>& tex) {
  return Need(tex, "TextureWidth").TextureWidth();
}
int TextureHeight(const std::shared_ptr<TTexture>& tex) {
  return Need(tex, "TextureHeight").TextureHeight();
}
std::string TextureName(const std::shared_ptr<TTexture>& tex) {
  return Need(tex, "TextureName").TextureName();
}
// The brush goes straight to the static TTexture::GetBrushTexture without passing through Need.
std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int index) {
  return TTexture::GetBrushTexture(brush, index);
}
// ClearTextureFilters and TextureFilter act on TTexture as a whole and take no texture object.
int ClearTextureFilters() {
  return TTexture::ClearTextureFilters();
}
int TextureFilter(const std::string& text, int flags) {
  return TTexture::TextureFilter(text, flags);
}
int SetCubeFace(const std::shared_ptr<TTexture>& tex, int face) {
  return Need(tex, "SetCubeFace").SetCubeFace(face);
}
int SetCubeMode(const std::shared_ptr<TTexture>& tex, int mode) {
  return Need(tex, "SetCubeMode").SetCubeMode(mode);
}
int BackBufferToTex(const std::shared_ptr<TTexture>& tex, int level, int frame) {
  return Need(tex, "BackBufferToTex").BackBufferToTex(level, frame);
}
// A static load on TBrush; the defaults flags 9 and scales 1.0f come from the header.
std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}
// The surface goes straight to TBrush::GetSurfaceBrush without passing through Need.
std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surf) {
  return TBrush::GetSurfaceBrush(surf);
}
// Only surf goes through Need, and the two clear flags pass through unchanged.
int ClearSurface(const std::shared_ptr<TSurface>& surf, int clear_verts, int clear_tris) {
  return Need(surf, "ClearSurface").ClearSurface(clear_verts, clear_tris);
}
// The brush is passed unchecked; only the surface goes through Need.
int PaintSurface(const std::shared_ptr<TSurface>& surf, const std::shared_ptr<TBrush>& brush) {
  return Need(surf, "PaintSurface").PaintSurface(brush);
}
// The u, v, w default to 0.0f in the header, so AddVertex(s, x, y, z) sends zeros for all three.
int AddVertex(const std::shared_ptr<TSurface>& surf, float x, float y, float z, float u, float v, float w) {
  return Need(surf, "AddVertex").AddVertex(x, y, z, u, v, w);
}
int AddTriangle(const std::shared_ptr<TSurface>& surf, int v0, int v1, int v2) {
  return Need(surf, "AddTriangle").AddTriangle(v0, v1, v2);
}
// The surface overload of CountVertices; the mesh overload sits in api_scene.cpp and the pointer
// type chooses between them.
int CountVertices(const std::shared_ptr<TSurface>& surf) {
  return Need(surf, "CountVertices").CountVertices();
}
int CountTriangles(const std::shared_ptr<TSurface>& surf) {
  return Need(surf, "CountTriangles").CountTriangles();
}
int VertexCoords(const std::shared_ptr<TSurface>& surf, int vid, float x, float y, float z) {
  return Need(surf, "VertexCoords").VertexCoords(vid, x, y, z);
}
// The alpha default of 1.0f is applied by the header, not here.
int VertexColor(const std::shared_ptr<TSurface>& surf, int vid, float red, float green, float blue, float alpha) {
  return Need(surf, "VertexColor").VertexColor(vid, red, green, blue, alpha);
}
int VertexNormal(const std::shared_ptr<TSurface>& surf, int vid, float nx, float ny, float nz) {
  return Need(surf, "VertexNormal").VertexNormal(vid, nx, ny, nz);
}
// coord_set selects the texture coordinate set, which is 0 when the header default is taken.
int VertexTexCoords(const std::shared_ptr<TSurface>& surf, int vid, float u, float v, float w, int coord_set) {
  return Need(surf, "VertexTexCoords").VertexTexCoords(vid, u, v, w, coord_set);
}
float VertexX(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexX").VertexX(vid);
}
float VertexY(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexY").VertexY(vid);
}
float VertexZ(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexZ").VertexZ(vid);
}
float VertexRed(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexRed").VertexRed(vid);
}
float VertexGreen(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexGreen").VertexGreen(vid);
}
float VertexBlue(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexBlue").VertexBlue(vid);
}
float VertexAlpha(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexAlpha").VertexAlpha(vid);
}
float VertexNX(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexNX").VertexNX(vid);
}
float VertexNY(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexNY").VertexNY(vid);
}
float VertexNZ(const std::shared_ptr<TSurface>& surf, int vid) {
  return Need(surf, "VertexNZ").VertexNZ(vid);
}
// VertexU, VertexV and VertexW pass coord_set through, so they match VertexTexCoords only when
// both use the same set.
float VertexU(const std::shared_ptr<TSurface>& surf, int vid, int coord_set) {
  return Need(surf, "VertexU").VertexU(vid, coord_set);
}
float VertexV(const std::shared_ptr<TSurface>& surf, int vid, int coord_set) {
  return Need(surf, "VertexV").VertexV(vid, coord_set);
}
float VertexW(const std::shared_ptr<TSurface>& surf, int vid, int coord_set) {
  return Need(surf, "VertexW").VertexW(vid, coord_set);
}
// tri and corner pass through unchecked; only the surface goes through Need.
int TriangleVertex(const std::shared_ptr<TSurface>& surf, int tri, int corner) {
  return Need(surf, "TriangleVertex").TriangleVertex(tri, corner);
}
