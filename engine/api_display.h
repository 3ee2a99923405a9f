// The flat interface of the display, textures, surfaces and the 2D switch:
// free functions that forward to the operation of the same name. A Null object
// as first argument is a program error.
#pragma once

#include <memory>
#include <string>

#include "engine/brush.h"
#include "engine/surface.h"
#include "engine/texture.h"

// --- world and display --------------------------------------------------------
int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60);
// AmbientLight, AntiAlias and Wireframe have no defaults and all of their arguments are required.
int AmbientLight(float red, float green, float blue);
int AntiAlias(int samples);
int Wireframe(int enable);
// Each flag defaults to 1, so ClearWorld() is the same call as ClearWorld(1, 1, 1).
int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
int Text(int x, int y, const std::string& text);
// Begin2D and End2D take no arguments and forward as a pair to TFlint2D.
int Begin2D();
int End2D();

// --- textures -------------------------------------------------------------------
std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags = 9, int frames = 1);
// flags defaults to 9 here, as it does in CreateTexture.
std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags = 9);
std::shared_ptr<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                          int first_frame, int frame_count);
// Returns a texture pointer, which api_display.cpp always sets to nullptr.
std::shared_ptr<TTexture> FreeTexture(const std::shared_ptr<TTexture>& tex);
int TextureBlend(const std::shared_ptr<TTexture>& tex, int blend);
int TextureCoords(const std::shared_ptr<TTexture>& tex, int coords);
int ScaleTexture(const std::shared_ptr<TTexture>& tex, float u, float v);
int PositionTexture(const std::shared_ptr<TTexture>& tex, float u, float v);
int RotateTexture(const std::shared_ptr<TTexture>& tex, float angle);
int TextureWidth(const std::shared_ptr<TTexture>& tex);
int TextureHeight(const std::shared_ptr<TTexture>& tex);
std::string TextureName(const std::shared_ptr<TTexture>& tex);
// index defaults to 0.
std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int index = 0);
int ClearTextureFilters();
int TextureFilter(const std::string& text, int flags);
int SetCubeFace(const std::shared_ptr<TTexture>& tex, int face);
int SetCubeMode(const std::shared_ptr<TTexture>& tex, int mode);
// level and frame both default to 0.
int BackBufferToTex(const std::shared_ptr<TTexture>& tex, int level = 0, int frame = 0);

// --- brushes --------------------------------------------------------------------
std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags = 9, float u_scale = 1.0f, float v_scale = 1.0f);
// Takes a surface and returns a brush, the reverse of PaintSurface.
std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surf);

// --- surfaces -------------------------------------------------------------------
int ClearSurface(const std::shared_ptr<TSurface>& surf, int clear_verts = 1, int clear_tris = 1);
int PaintSurface(const std::shared_ptr<TSurface>& surf, const std::shared_ptr<TBrush>& brush);
// u, v and w default to 0.0f.
int AddVertex(const std::shared_ptr<TSurface>& surf, float x, float y, float z, float u = 0.0f, float v = 0.0f,
              float w = 0.0f);
int AddTriangle(const std::shared_ptr<TSurface>& surf, int v0, int v1, int v2);
// Overloaded against the TMesh version in api.h; a bare nullptr argument is ambiguous between the
// two.
int CountVertices(const std::shared_ptr<TSurface>& surf);
int CountTriangles(const std::shared_ptr<TSurface>& surf);
int VertexCoords(const std::shared_ptr<TSurface>& surf, int vid, float x, float y, float z);
// alpha defaults to 1.0f, unlike the red, green and blue values.
int VertexColor(const std::shared_ptr<TSurface>& surf, int vid, float red, float green, float blue, float alpha = 1.0f);
int VertexNormal(const std::shared_ptr<TSurface>& surf, int vid, float nx, float ny, float nz);
// w defaults to 0.0f and coord_set to 0.
int VertexTexCoords(const std::shared_ptr<TSurface>& surf, int vid, float u, float v, float w = 0.0f,
                    int coord_set = 0);
float VertexX(const std::shared_ptr<TSurface>& surf, int vid);
float VertexY(const std::shared_ptr<TSurface>& surf, int vid);
float VertexZ(const std::shared_ptr<TSurface>& surf, int vid);
float VertexRed(const std::shared_ptr<TSurface>& surf, int vid);
float VertexGreen(const std::shared_ptr<TSurface>& surf, int vid);
float VertexBlue(const std::shared_ptr<TSurface>& surf, int vid);
float VertexAlpha(const std::shared_ptr<TSurface>& surf, int vid);
float VertexNX(const std::shared_ptr<TSurface>& surf, int vid);
float VertexNY(const std::shared_ptr<TSurface>& surf, int vid);
float VertexNZ(const std::shared_ptr<TSurface>& surf, int vid);
// coord_set defaults to 0 for all three readers.
float VertexU(const std::shared_ptr<TSurface>& surf, int vid, int coord_set = 0);
float VertexV(const std::shared_ptr<TSurface>& surf, int vid, int coord_set = 0);
float VertexW(const std::shared_ptr<TSurface>& surf, int vid, int coord_set = 0);
// tri and corner have no defaults.
int TriangleVertex(const std::shared_ptr<TSurface>& surf, int tri, int corner);
